// The Stability image API: one picture from a prompt, answered as a data URL.
import { hostFetch } from './host-fetch';
import { Stability } from './provider-paths';

export interface StabilityParams {
  /** "ultra", "core" or "sd3". */
  model: string;
  prompt: string;
  negative_prompt?: string;
  aspect_ratio?: string;
  style_preset?: string;
  seed?: number;
  output_format: string;
  /** The SD3 variant, e.g. "sd3-medium"; sent as the form's `model`. */
  sd3Model?: string;
}

const MIME_BY_FORMAT: Record<string, string> = {
  png: 'image/png',
  jpeg: 'image/jpeg',
  webp: 'image/webp',
};

/** The form fields of a request, without the empty ones. */
export function stabilityFields(params: StabilityParams): Record<string, string> {
  const fields: Record<string, string | number | undefined> = {
    prompt: params.prompt,
    negative_prompt: params.negative_prompt,
    aspect_ratio: params.aspect_ratio,
    style_preset: params.model === 'core' ? params.style_preset : undefined,
    seed: params.seed,
    output_format: params.output_format,
    model: params.model === 'sd3' ? params.sd3Model : undefined,
  };
  return Object.fromEntries(
    Object.entries(fields)
      .filter(([, value]) => value !== undefined && value !== '')
      .map(([key, value]) => [key, String(value)]),
  );
}

function errorText(status: number, text: string): string {
  try {
    const body = JSON.parse(text) as { errors?: unknown; message?: unknown; name?: unknown };
    if (Array.isArray(body.errors) && body.errors.length > 0) return body.errors.join('; ');
    if (typeof body.message === 'string') return body.message;
  } catch {
    // Not JSON: the text itself, when there is one.
  }
  return text.trim() || `HTTP ${status}`;
}

/** Posts the form to `<baseUrl>/v2beta/stable-image/generate/<model>` with the account's key. */
export async function generateStabilityImage(
  baseUrl: string,
  apiKey: string,
  params: StabilityParams,
): Promise<string> {
  const form = new FormData();
  for (const [key, value] of Object.entries(stabilityFields(params))) form.append(key, value);
  // The fields are all text, so the encoded form travels as text through the host.
  const encoded = new Request('http://form.local/', { method: 'POST', body: form });
  const url = `${baseUrl.replace(/\/+$/, '')}/${Stability.GeneratePath}/${params.model}`;
  const response = await hostFetch(url, {
    method: 'POST',
    headers: {
      Authorization: `Bearer ${apiKey.trim()}`,
      Accept: 'application/json',
      'Content-Type': encoded.headers.get('content-type') ?? 'multipart/form-data',
    },
    body: await encoded.text(),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(errorText(response.status, text));
  const body = JSON.parse(text) as { image?: unknown };
  if (typeof body.image !== 'string' || !body.image) throw new Error('no image in the answer');
  return `data:${MIME_BY_FORMAT[params.output_format] ?? 'image/png'};base64,${body.image}`;
}
