import { isDesktopApp, saveDialog, writeBinaryFile, writeTextFile } from '../../host';
import Locale from '../../locales';
import { showToast } from '../ui/toast-store';

function extensionOf(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot >= 0 ? fileName.slice(dot + 1) : '';
}

async function chooseSavePath(fileName: string): Promise<string | null> {
  const extension = extensionOf(fileName);
  return saveDialog({
    defaultPath: fileName,
    filters: [
      { name: `${extension} files`, extensions: [extension] },
      { name: 'All Files', extensions: ['*'] },
    ],
  });
}

function browserDownload(fileName: string, href: string): void {
  const link = document.createElement('a');
  link.href = href;
  link.download = fileName;
  link.click();
}

/** Saves text through the host's save dialog (or as a download outside it) with its toast. */
export async function saveTextFile(fileName: string, text: string): Promise<void> {
  if (!isDesktopApp()) {
    browserDownload(fileName, `data:text/plain;charset=utf-8,${encodeURIComponent(text)}`);
    return;
  }
  try {
    const path = await chooseSavePath(fileName);
    if (!path) throw new Error('cancelled');
    await writeTextFile(path, text);
    showToast(Locale.Download.Success);
  } catch {
    showToast(Locale.Download.Failed);
  }
}

export async function saveBinaryFile(fileName: string, bytes: Uint8Array, mime: string) {
  if (!isDesktopApp()) {
    const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
    browserDownload(fileName, url);
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
    return;
  }
  try {
    const path = await chooseSavePath(fileName);
    if (!path) throw new Error('cancelled');
    await writeBinaryFile(path, bytes);
    showToast(Locale.Download.Success);
  } catch {
    showToast(Locale.Download.Failed);
  }
}
