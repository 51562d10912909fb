// Sending pictures and an instruction to the service's image-edit endpoint: through the host's
// `edit_image` command inside the program, as a form post of the page elsewhere.
import { requestHeaders } from '../client/headers';
import { serviceApiBase } from '../client/provider-paths';
import { ServiceProvider } from '../client/providers';
import type { AccessSettings } from '../client/request-context';
import { invoke, isDesktopApp } from '../host';
import { fileServiceBase } from './files';
import {
  clampImageCount,
  failedAnswerText,
  ImageRequestError,
  readImageAnswer,
} from './image-answer';
import { isBlendRequest } from './image-intent';

export const COMPOSITE_SUFFIX =
  '\n\nYêu cầu ghép ảnh:\n- ' +
  [
    'Đây là yêu cầu GHÉP nhiều ảnh thành MỘT ảnh mới.',
    'Giữ nguyên toàn bộ nội dung, chữ viết, ký tự, con dấu và logo của TỪNG ảnh đầu vào — không vẽ lại, không bỏ sót.',
    'Đặt các ảnh cạnh nhau (hoặc chồng lên nhau nếu người dùng yêu cầu) trong MỘT khung hình duy nhất, không cắt bỏ ảnh nào.',
    'Nền và bố cục của ảnh ghép phải sạch, không có viền thừa, không có chỗ trống thừa.',
  ].join('\n- ');

export const PRESERVATION_SUFFIX =
  '\n\nYêu cầu bảo toàn nội dung:\n- ' +
  [
    'Giữ nguyên tuyệt đối bố cục, vị trí và kích thước của mọi phần tử trong ảnh gốc.',
    'Giữ nguyên mọi chữ viết, ký tự, con dấu và logo trong ảnh gốc — không vẽ lại, không thay đổi, không bỏ sót ký tự nào.',
    'Chỉ thực hiện đúng thay đổi đã được yêu cầu, mọi thứ khác giữ nguyên.',
    'Kết quả phải là bản chỉnh sửa của ảnh gốc, không phải một ảnh mới.',
  ].join('\n- ');

const EDIT_FAILED_PREFIX = 'Sửa ảnh thất bại: ';
const BROWSER_EDIT_PATH = '/api/kivoapi/images/edits';

/** Where and as whom the edit is sent; made as for the file commands. */
export interface ImageEditTarget {
  baseUrl: string;
  authorization: string;
}

export interface ImageEditParams {
  files?: (File | null | undefined)[];
  file?: File | null;
  prompt: string;
  model: string;
  n?: number;
  size?: string;
  quality?: string;
  format?: string;
}

export interface EditedImage {
  url: string;
  revisedPrompt?: string;
}

/**
 * The service base of the file commands (the configured address even when custom settings are
 * off, else the built-in one) and the account's "Authorization" value.
 */
export function fileServiceTarget(access: AccessSettings): ImageEditTarget {
  const headers = requestHeaders({ access, sessionProvider: ServiceProvider.KivoAPI }, true);
  return {
    baseUrl: fileServiceBase(access.kivoapiUrl, serviceApiBase()),
    authorization: headers['Authorization'] ?? '',
  };
}

const MIME_BY_EXTENSION: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  bmp: 'image/bmp',
  heic: 'image/heic',
  heif: 'image/heif',
  tiff: 'image/tiff',
  avif: 'image/avif',
};

/** The instruction as sent: trimmed, with the rules that keep the pictures' content. */
export function editPrompt(prompt: string): string {
  const trimmed = prompt.trim();
  if (!trimmed) return trimmed;
  return trimmed + (isBlendRequest(trimmed) ? COMPOSITE_SUFFIX : PRESERVATION_SUFFIX);
}

function fileName(file: File, index: number, count: number): string {
  if (file.name) return file.name;
  return count > 1 ? `image${index + 1}.png` : 'image.png';
}

function fileMimeType(file: File, name: string): string {
  if (file.type) return file.type;
  const dot = name.lastIndexOf('.');
  const extension = dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
  return MIME_BY_EXTENSION[extension] ?? 'image/png';
}

async function base64Of(file: Blob): Promise<string> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let binary = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  }
  return btoa(binary);
}

/** Edits the pictures as the prompt asks; throws with the text to show when it fails. */
export async function editImageRequest(
  params: ImageEditParams,
  target: ImageEditTarget,
): Promise<EditedImage[]> {
  const listed = (params.files ?? []).filter((file): file is File => Boolean(file));
  const files = listed.length > 0 ? listed : params.file ? [params.file] : [];
  if (files.length === 0) throw new ImageRequestError('Thiếu ảnh đầu vào.');
  const prompt = params.prompt.trim();
  if (!prompt) throw new ImageRequestError('Thiếu mô tả sửa ảnh.');
  if (!params.model) throw new ImageRequestError('Thiếu model ảnh.');

  const names = files.map((file, i) => fileName(file, i, files.length));
  const mimeTypes = files.map((file, i) => fileMimeType(file, names[i]));
  const size = params.size || 'auto';
  const quality = params.quality || 'low';
  const format = params.format || 'png';
  const n = clampImageCount(params.n ?? 1);
  const fullPrompt = editPrompt(prompt);

  if (isDesktopApp()) {
    const result = await invoke<{ images?: unknown; revised_prompts?: unknown }>('edit_image', {
      baseUrl: target.baseUrl,
      filenames: names,
      mimeTypes,
      authorization: target.authorization,
      dataBase64s: await Promise.all(files.map(base64Of)),
      prompt: fullPrompt,
      model: params.model,
      size,
      quality,
      format,
      n,
    });
    const images = Array.isArray(result?.images) ? result.images : [];
    const revised = Array.isArray(result?.revised_prompts) ? result.revised_prompts : [];
    return images.map((image, i) => ({
      url: String(image),
      ...(typeof revised[i] === 'string' && { revisedPrompt: revised[i] as string }),
    }));
  }

  const form = new FormData();
  files.forEach((file, i) => form.append('image[]', file, names[i]));
  form.append('prompt', fullPrompt);
  form.append('model', params.model);
  form.append('n', String(n));
  form.append('size', size);
  form.append('quality', quality);
  form.append('output_format', format);
  const response = await fetch(BROWSER_EDIT_PATH, {
    method: 'POST',
    body: form,
    headers: target.authorization ? { Authorization: target.authorization } : {},
  });
  const text = await response.text();
  if (!response.ok) {
    throw new ImageRequestError(
      failedAnswerText(EDIT_FAILED_PREFIX, response.status, text),
      response.status,
    );
  }
  const answer = readImageAnswer(text, format);
  if (answer.images.length === 0) {
    throw new ImageRequestError(EDIT_FAILED_PREFIX + 'server không trả về ảnh.');
  }
  return answer.images.map((url, i) => ({
    url,
    ...(answer.revisedPrompts[i] !== undefined && { revisedPrompt: answer.revisedPrompts[i] }),
  }));
}

/** A file of the picture in a data URL, or nothing when the URL is not one. */
export function dataUrlToFile(dataUrl: string, name = 'image.png'): File | undefined {
  const comma = dataUrl.indexOf(',');
  if (comma < 0) return undefined;
  const header = dataUrl.slice(0, comma);
  const semicolon = header.indexOf(';');
  const mime =
    (header.startsWith('data:') ? header.slice(5, semicolon < 0 ? undefined : semicolon) : '') ||
    'image/png';
  try {
    const binary = atob(dataUrl.slice(comma + 1));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new File([bytes], name, { type: mime });
  } catch {
    return undefined;
  }
}
