// A reply that finishes while the user is in another window is announced on the desktop,
// with the chat's topic and the answer's first words; a click on the notice brings the
// window back on that chat.
import { isDesktopApp, showDesktopNotice } from '../host';
import { isWindowFocused } from '../utils/window-focus';
import { messageText, type MessageRecord, type SessionRecord } from './chat-records';
import { useAppConfig } from './config';

export const NOTICE_CHARS = 140;
// Only the start of an answer is read: the notice shows a line of it, and answers can be long.
const READ_CHARS = 2000;

/** The first words of an answer as one plain line, without Markdown's marks. */
export function firstWords(markdown: string, maxChars = NOTICE_CHARS): string {
  const plain = markdown
    .slice(0, READ_CHARS)
    .replace(/^\s*(```|~~~).*$/gm, ' ')
    .replace(/!?\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/^\s{0,3}(#{1,6}|>|[-*+]|\d+[.)])\s+/gm, '')
    .replace(/(\*\*|__|\*|~~|`)/g, '')
    .replace(/\s+/g, ' ')
    .trim();
  if (plain.length <= maxChars) return plain;
  const cut = plain.slice(0, maxChars - 1);
  const lastBlank = cut.lastIndexOf(' ');
  return (lastBlank > maxChars / 2 ? cut.slice(0, lastBlank) : cut).trimEnd() + '…';
}

/** Whether a finished reply is worth a desktop notice now. */
export function wantsNotice(reply: MessageRecord, text: string): boolean {
  if (!isDesktopApp() || !useAppConfig.getState().replyNotifications) return false;
  if (isWindowFocused() || reply.isError) return false;
  return text.trim() !== '';
}

export function noticeReplyFinished(session: SessionRecord, reply: MessageRecord): void {
  const text = messageText(reply);
  if (!wantsNotice(reply, text)) return;
  showDesktopNotice({
    title: session.topic,
    body: firstWords(text),
    sessionId: session.id,
  }).catch((error) => console.warn('[Chat] desktop notice not shown', error));
}
