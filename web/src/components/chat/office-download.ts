// Saving a created file: read it from the office-file store (or, for messages of older
// versions, from the data URL the message carries) and write it where the user chooses.
import { isDesktopApp, saveDialog, writeBinaryFile } from '../../host';
import { dataUrlBytes } from '../../kivoapi/data-url';
import { readOfficeFile } from '../../kivoapi/office-files';
import Locale from '../../locales';
import type { OfficeFileRef } from '../../store/chat-records';
import { showToast } from '../ui/toast-store';

function extensionOf(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(dot + 1) : '';
}

async function saveInHost(fileName: string, bytes: Uint8Array): Promise<void> {
  const extension = extensionOf(fileName);
  const path = await saveDialog({
    defaultPath: fileName,
    filters: [
      ...(extension ? [{ name: `${extension.toUpperCase()} files`, extensions: [extension] }] : []),
      { name: 'All Files', extensions: ['*'] },
    ],
  });
  if (!path) {
    showToast(Locale.Download.Failed);
    return;
  }
  try {
    await writeBinaryFile(path, bytes);
    showToast(Locale.Download.Success);
  } catch (error) {
    console.error('[KivoAPI] download binary failed', error);
    showToast(Locale.Download.Failed);
  }
}

function saveInBrowser(fileName: string, bytes: Uint8Array, mimeType: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mimeType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
  showToast(Locale.Download.Success);
}

export async function downloadOfficeFile(file: OfficeFileRef): Promise<void> {
  try {
    const record = file.fileId ? await readOfficeFile(file.fileId) : undefined;
    const source = record ?? (file.dataUrl ? { ...file, dataUrl: file.dataUrl } : undefined);
    if (!source) {
      console.error('[KivoAPI] office file not found', file.fileId);
      // Nothing to save is still a failed download, not a silent click.
      showToast(Locale.Download.Failed);
      return;
    }
    const fileName = source.filename || file.filename;
    const bytes = dataUrlBytes(source.dataUrl);
    const mimeType = source.mimeType || file.mimeType;
    if (isDesktopApp()) await saveInHost(fileName, bytes);
    else saveInBrowser(fileName, bytes, mimeType);
  } catch (error) {
    console.error('[KivoAPI] office download failed', error);
    showToast(Locale.Download.Failed);
  }
}
