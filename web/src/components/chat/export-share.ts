import type { RequestMessage } from '../../client/api';
import { shareToShareGPT } from '../../client/share';
import { invoke, isDesktopApp } from '../../host';

/** How long the link dialog is shown before the link opens by itself. */
export const SHARE_OPEN_DELAY_MS = 800;

/** Publishes the messages to ShareGPT; rejects when no link comes back. */
export async function shareConversation(messages: RequestMessage[]): Promise<string> {
  const link = await shareToShareGPT(messages);
  if (!link) throw new Error('ShareGPT answered without a link');
  return link;
}

/**
 * Opens a web link outside the program. Inside the host the click that asked for it is long
 * over, and the web view opens no window without one, so the host opens the system browser.
 */
export async function openShareLink(url: string): Promise<void> {
  if (isDesktopApp()) {
    try {
      await invoke('open_browser', { url });
      return;
    } catch (error) {
      console.error('[Share] opening the link failed', error);
    }
  }
  window.open(url, '_blank', 'noopener');
}
