// Saving a picture of the conversation to a file the user chooses.
import { saveBinaryFile } from '../markdown/save-file';
import { showToast } from '../ui/toast-store';
import Locale from '../../locales';

const EXTENSION_BY_MIME: Record<string, string> = {
  'image/png': 'png',
  'image/jpeg': 'jpg',
  'image/webp': 'webp',
  'image/gif': 'gif',
};

/** The picture's bytes and type, read from its data URL or fetched from its address. */
async function pictureBytes(url: string): Promise<{ bytes: Uint8Array; mime: string }> {
  const blob = await (await fetch(url)).blob();
  return { bytes: new Uint8Array(await blob.arrayBuffer()), mime: blob.type || 'image/png' };
}

/** A file name for the picture: "image-<time>.<extension of its type>". */
export function pictureFileName(mime: string, now: Date = new Date()): string {
  const stamp = now.toISOString().slice(0, 19).replace(/[-:T]/g, '');
  return `image-${stamp}.${EXTENSION_BY_MIME[mime.toLowerCase()] ?? 'png'}`;
}

export async function savePicture(url: string): Promise<void> {
  try {
    const { bytes, mime } = await pictureBytes(url);
    await saveBinaryFile(pictureFileName(mime), bytes, mime);
  } catch (error) {
    console.error('[Chat] saving the picture failed', error);
    showToast(Locale.Download.Failed);
  }
}
