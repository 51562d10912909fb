import { copyText, isDesktopApp } from '../../host';
import Locale from '../../locales';
import { showToast } from '../ui/toast-store';

function copyWithTextField(text: string): boolean {
  const field = document.createElement('textarea');
  field.value = text;
  field.style.position = 'fixed';
  field.style.opacity = '0';
  document.body.appendChild(field);
  field.select();
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    field.remove();
  }
}

/** Copies through the host or the page's clipboard, falling back to the copy command. */
export async function copyToClipboard(text: string): Promise<void> {
  try {
    if (isDesktopApp()) await copyText(text);
    else await navigator.clipboard.writeText(text);
    showToast(Locale.Copy.Success);
  } catch {
    showToast(copyWithTextField(text) ? Locale.Copy.Success : Locale.Copy.Failed);
  }
}
