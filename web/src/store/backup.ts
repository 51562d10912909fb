import { BACKUP_DATABASE, BACKUP_KEY, BACKUP_MIRROR_KEY, BACKUP_OBJECT_STORE } from '../constants';
import { idbDelete, idbGet, idbPut, type ObjectStoreTarget } from '../utils/indexeddb';
import { pageLocalStorage } from '../utils/safe-local-storage';
import type { SessionRecord } from './chat-records';
import { keepAside } from './kept-aside';
import { chatSessionRecords } from './storage';

export interface ChatBackup {
  savedAt: number;
  sessions: SessionRecord[];
}

const BACKUP_TARGET: ObjectStoreTarget = {
  database: BACKUP_DATABASE,
  objectStore: BACKUP_OBJECT_STORE,
  blockedMessage: 'DB sao lưu bị khoá bởi phiên khác',
  upgradeFailedLog: '[KivoAPI] tạo store sao lưu thất bại',
};

function worthBackingUp(sessions: unknown): sessions is SessionRecord[] {
  return (
    Array.isArray(sessions) &&
    sessions.some((s: SessionRecord) => (s?.messages?.length ?? 0) > 0 || !!s?.topic)
  );
}

const embedsOfficeDocument = (session: SessionRecord) =>
  (session.messages ?? []).some((message) => message?.officeFiles?.some((file) => file?.dataUrl));

// Office documents live in their own store; embedded copies would bloat every backup. Other
// sessions are backed up as the text the chat store keeps of them while they are unchanged, so
// a backup while a reply streams serialises only the streaming session, and the start-up
// backup reuses what the store's first write made.
function backupText(session: SessionRecord): string | undefined {
  try {
    if (!embedsOfficeDocument(session)) return chatSessionRecords.textOf(session);
    const copy = JSON.parse(JSON.stringify(session)) as SessionRecord;
    for (const message of copy.messages ?? []) {
      for (const file of message.officeFiles ?? []) delete file.dataUrl;
    }
    return JSON.stringify(copy);
  } catch {
    return undefined;
  }
}

/** Replaces the backup with these sessions, in both copies. Never rejects. */
export async function writeBackup(sessions: SessionRecord[]): Promise<void> {
  try {
    if (!worthBackingUp(sessions)) return;
    const texts = sessions
      .map(backupText)
      .filter((text): text is string => typeof text === 'string');
    // The same text as JSON.stringify of a ChatBackup, put together from the sessions' texts.
    const text = `{"savedAt":${Date.now()},"sessions":[${texts.join(',')}]}`;

    const primary = idbPut(BACKUP_TARGET, BACKUP_KEY, text).catch((error) =>
      console.error('[KivoAPI] ghi bản sao lưu (IndexedDB) thất bại', error),
    );
    try {
      pageLocalStorage().setItem(BACKUP_MIRROR_KEY, text);
    } catch (error) {
      console.error('[KivoAPI] ghi bản sao lưu (localStorage) thất bại', error);
    }
    await primary;
  } catch (error) {
    console.error('[KivoAPI] backup chat thất bại', error);
  }
}

function parseUsable(text: unknown, copy: string): ChatBackup | undefined {
  if (typeof text !== 'string') return undefined;
  let parsed: ChatBackup | null;
  try {
    parsed = JSON.parse(text) as ChatBackup | null;
  } catch (error) {
    // The next backup replaces this copy: keep what it held first.
    void keepAside(copy, text);
    throw error;
  }
  if (parsed && typeof parsed === 'object' && Array.isArray(parsed.sessions)) {
    if (parsed.sessions.length > 0) return parsed;
  }
  return undefined;
}

/** The backup from the primary copy, else from the mirror; nothing when neither holds sessions. */
export async function readBackup(): Promise<ChatBackup | undefined> {
  try {
    const fromPrimary = parseUsable(await idbGet<string>(BACKUP_TARGET, BACKUP_KEY), BACKUP_KEY);
    if (fromPrimary) return fromPrimary;
  } catch (error) {
    console.error('[KivoAPI] đọc bản sao lưu (IndexedDB) thất bại', error);
  }
  try {
    return parseUsable(pageLocalStorage().getItem(BACKUP_MIRROR_KEY), BACKUP_MIRROR_KEY);
  } catch (error) {
    console.error('[KivoAPI] đọc backup chat thất bại', error);
    return undefined;
  }
}

export async function deleteBackup(): Promise<void> {
  try {
    await idbDelete(BACKUP_TARGET, BACKUP_KEY);
  } catch (error) {
    console.error('[KivoAPI] xoá backup chat (IndexedDB) thất bại', error);
  }
  try {
    pageLocalStorage().removeItem(BACKUP_MIRROR_KEY);
  } catch {
    // Ignored: there is nothing else to try.
  }
}
