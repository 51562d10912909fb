import { isDesktopApp, saveDialog, writeBinaryFile } from '../../host';
import Locale from '../../locales';
import { saveBinaryFile } from '../markdown/save-file';
import { showToast } from '../ui/toast-store';
import { renderPng } from './export-image';

export const PNG_SAVE_FILTERS = [
  { name: 'PNG Files', extensions: ['png'] },
  { name: 'All Files', extensions: ['*'] },
];

/** Puts a picture of the element on the clipboard. */
export async function copyImage(node: HTMLElement): Promise<void> {
  showToast(Locale.Export.Image.Toast);
  const png = renderPng(node);
  png.catch(() => {}); // reported below, through the clipboard write
  try {
    // The item takes the picture while it is still being drawn: WebKit lets the page write
    // to the clipboard only while the click that asked for it is being handled.
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
    showToast(Locale.Copy.Success);
  } catch (error) {
    console.error('[Chat] copying the exported image failed', error);
    showToast(Locale.Copy.Failed);
  }
}

/** Saves a picture of the element as topic + ".png" through the host's save dialog. */
export async function downloadImage(node: HTMLElement, topic: string): Promise<void> {
  const fileName = `${topic}.png`;
  showToast(Locale.Export.Image.Toast);
  try {
    const bytes = new Uint8Array(await (await renderPng(node)).arrayBuffer());
    if (!isDesktopApp()) {
      await saveBinaryFile(fileName, bytes, 'image/png');
      return;
    }
    const path = await saveDialog({ defaultPath: fileName, filters: PNG_SAVE_FILTERS });
    if (path) await writeBinaryFile(path, bytes);
    // A cancelled dialog saved nothing, and says so like any other failure.
    showToast(path ? Locale.Download.Success : Locale.Download.Failed);
  } catch (error) {
    console.error('[Chat] saving the exported image failed', error);
    showToast(Locale.Download.Failed);
  }
}
