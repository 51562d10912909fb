// The service's answer to an image generation or edit, read the same way for both.

export const MAX_IMAGE_COUNT = 10;

/** A failed image request; `status` is the service's HTTP status when it answered. */
export class ImageRequestError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = 'ImageRequestError';
  }
}

/** The number of pictures to ask for: a whole number from 1 to 10, 1 when unusable. */
export function clampImageCount(n: unknown): number {
  const count = typeof n === 'number' && Number.isFinite(n) ? Math.trunc(n) : 1;
  return Math.min(MAX_IMAGE_COUNT, Math.max(1, count));
}

/** The MIME type of pictures returned in `format`. */
export function imageMimeType(format: string | undefined): string {
  switch ((format ?? '').toLowerCase()) {
    case 'jpeg':
    case 'jpg':
      return 'image/jpeg';
    case 'webp':
      return 'image/webp';
    default:
      return 'image/png';
  }
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The failure text of a non-success answer: `prefix` and the service's own words. */
export function failedAnswerText(prefix: string, status: number, text: string): string {
  const body = parseJson(text) as { error?: { message?: unknown }; message?: unknown } | undefined;
  const reason =
    (typeof body?.error?.message === 'string' && body.error.message) ||
    (typeof body?.message === 'string' && body.message) ||
    text ||
    `HTTP ${status}`;
  return prefix + reason;
}

export interface ImageAnswer {
  images: string[];
  revisedPrompts: string[];
  usage?: unknown;
}

/** Pictures as data URLs (from Base64) or the service's URLs, with the revised prompts. */
export function readImageAnswer(text: string, format: string | undefined): ImageAnswer {
  const body = parseJson(text) as { data?: unknown; usage?: unknown } | undefined;
  const mime = imageMimeType(format);
  const images: string[] = [];
  const revisedPrompts: string[] = [];
  const data = Array.isArray(body?.data) ? (body.data as Record<string, unknown>[]) : [];
  for (const item of data) {
    if (!item || typeof item !== 'object') continue;
    if (typeof item.revised_prompt === 'string') revisedPrompts.push(item.revised_prompt);
    if (typeof item.b64_json === 'string' && item.b64_json) {
      images.push(`data:${mime};base64,${item.b64_json}`);
    } else if (typeof item.url === 'string' && item.url) {
      images.push(item.url);
    }
  }
  return { images, revisedPrompts, usage: body?.usage };
}
