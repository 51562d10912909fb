// Images kept by the page's cache are local URLs a provider cannot fetch: they travel inline.
import type { ContentPart } from './message-content';
import { compressImage, MAX_IMAGE_URL_LENGTH } from './image-compress';

const CACHE_PATH = '/api/cache';
const inlined = new Map<string, string>();

async function inlineUrl(url: string): Promise<string> {
  const known = inlined.get(url);
  if (known) return known;
  const response = await fetch(url, { credentials: 'include' });
  const dataUrl = await compressImage(await response.blob());
  inlined.set(url, dataUrl);
  return dataUrl;
}

export async function inlineCachedImages(
  content: string | ContentPart[],
): Promise<string | ContentPart[]> {
  if (typeof content === 'string') return content;
  const parts: ContentPart[] = [];
  for (const part of content) {
    if (part.type !== 'image_url' || !part.image_url.url.includes(CACHE_PATH)) {
      parts.push({ ...part });
      continue;
    }
    try {
      parts.push({ type: 'image_url', image_url: { url: await inlineUrl(part.image_url.url) } });
    } catch (error) {
      console.error('Error processing image URL:', error);
    }
  }
  return parts;
}

function pageCacheActive(): boolean {
  return Boolean(navigator.serviceWorker?.controller);
}

/** Keeps a picture in the page's cache (browser build) and answers its URL there. */
async function uploadToPageCache(blob: Blob): Promise<string> {
  const form = new FormData();
  form.append('file', blob);
  const response = await fetch(`${CACHE_PATH}/upload`, {
    method: 'POST',
    body: form,
    credentials: 'include',
  });
  const answer = (await response.json()) as { code?: number; data?: string; msg?: string };
  if (answer.code !== 0 || !answer.data) throw new Error('upload Error: ' + answer.msg);
  return answer.data;
}

/** A generated PNG as a URL the page can keep. */
export async function storeGeneratedImage(base64: string): Promise<string> {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const blob = new Blob([bytes], { type: 'image/png' });
  if (!pageCacheActive()) return compressImage(blob);
  return uploadToPageCache(blob);
}

/** A picked or pasted picture as the URL the chat shows and sends. */
export async function prepareImage(file: Blob): Promise<string> {
  if (pageCacheActive()) return uploadToPageCache(file);
  return compressImage(file, MAX_IMAGE_URL_LENGTH);
}
