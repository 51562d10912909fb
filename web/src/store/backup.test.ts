import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BACKUP_MIRROR_KEY, StoreKey } from '../constants';
import { idbDelete, idbGet } from '../utils/indexeddb';
import { putKeyval, resetStorage, seedEnvelope, settle } from '../utils/test-page';
import { deleteBackup, readBackup, writeBackup, type ChatBackup } from './backup';
import { loadChatPage } from './chat-test-page';
import type { SessionRecord } from './chat-records';

const PRIMARY = {
  database: 'kivoapi-chat-backup',
  objectStore: 'backups',
  blockedMessage: '',
  upgradeFailedLog: '',
};

function session(topic: string, messages: string[] = []): SessionRecord {
  return {
    id: topic,
    topic,
    memoryPrompt: '',
    messages: messages.map((content, i) => ({
      id: `${topic}-${i}`,
      date: '',
      role: 'user',
      content,
    })),
    stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
    lastUpdate: 1,
    lastSummarizeIndex: 0,
    mask: {} as SessionRecord['mask'],
  };
}

const realSessions = [session('Trip plan', ['where to?', 'Da Nang']), session('Recipes', ['pho'])];
const topicsOf = (sessions: SessionRecord[]) => sessions.map((s) => s.topic);

async function primaryText(): Promise<string | undefined> {
  return idbGet<string>(PRIMARY, 'kivoapi-chat-backup');
}

describe('local backup', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('writes both copies without embedded office documents', async () => {
    const withDoc = session('Docs', ['make a file']);
    withDoc.messages[0].officeFiles = [
      { filename: 'a.txt', mimeType: 'text/plain', bytes: 3, fileId: 'of-1', dataUrl: 'data:,abc' },
    ];
    await writeBackup([withDoc]);

    const primary = JSON.parse((await primaryText())!) as ChatBackup;
    expect(localStorage.getItem(BACKUP_MIRROR_KEY)).toBe(await primaryText());
    expect(primary.savedAt).toBeGreaterThan(0);
    expect(primary.sessions[0].messages[0].officeFiles).toEqual([
      { filename: 'a.txt', mimeType: 'text/plain', bytes: 3, fileId: 'of-1' },
    ]);
    // The caller's sessions keep their data.
    expect(withDoc.messages[0].officeFiles![0].dataUrl).toBe('data:,abc');
  });

  it.each([
    ['an empty list', []],
    ['sessions with neither messages nor topic', [session('')]],
  ])('writes nothing for %s', async (_, sessions) => {
    await writeBackup(sessions);
    expect(await primaryText()).toBeUndefined();
    expect(localStorage.getItem(BACKUP_MIRROR_KEY)).toBeNull();
  });

  it('writes a list of one new session, whose topic is not empty', async () => {
    await writeBackup([session('New Conversation')]);
    expect((await readBackup())?.sessions).toHaveLength(1);
  });

  it('reads the primary, else the mirror, and never an empty backup', async () => {
    await writeBackup(realSessions);
    expect(topicsOf((await readBackup())!.sessions)).toEqual(['Trip plan', 'Recipes']);

    await idbDelete(PRIMARY, 'kivoapi-chat-backup');
    expect(topicsOf((await readBackup())!.sessions)).toEqual(['Trip plan', 'Recipes']);

    localStorage.setItem(BACKUP_MIRROR_KEY, JSON.stringify({ savedAt: 1, sessions: [] }));
    expect(await readBackup()).toBeUndefined();
  });

  it('logs an unreadable mirror and yields nothing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(BACKUP_MIRROR_KEY, '{not json');
    expect(await readBackup()).toBeUndefined();
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] đọc backup chat thất bại');
  });

  it('a full localStorage costs only the mirror', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    await writeBackup(realSessions);
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] ghi bản sao lưu (localStorage) thất bại');
    expect(JSON.parse((await primaryText())!).sessions).toHaveLength(2);
  });

  it('delete removes both copies', async () => {
    await writeBackup(realSessions);
    await deleteBackup();
    expect(await primaryText()).toBeUndefined();
    expect(localStorage.getItem(BACKUP_MIRROR_KEY)).toBeNull();
  });
});

describe('chat store start-up check', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  async function storeSessions(sessions: SessionRecord[]) {
    await seedEnvelope(
      StoreKey.Chat,
      { sessions, currentSessionIndex: 0, lastInput: '', _hasHydrated: true },
      3.4,
    );
  }

  it('restores lost sessions from the primary copy, with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await writeBackup(realSessions);
    const chat = await loadChatPage();
    expect(topicsOf(chat.useChatStore.getState().sessions)).toEqual(['Trip plan', 'Recipes']);
    expect(warn).toHaveBeenCalledWith(
      '[KivoAPI] Phát hiện lịch sử chat bị mất — khôi phục từ bản sao lưu',
    );
    // And the restored sessions are stored again.
    await settle();
    const { getStoredEnvelope } = await import('../utils/test-page');
    expect((await getStoredEnvelope(StoreKey.Chat))!.state.sessions).toHaveLength(2);
  });

  it('restores from the mirror when the primary is gone', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await writeBackup(realSessions);
    await idbDelete(PRIMARY, 'kivoapi-chat-backup');
    const chat = await loadChatPage();
    expect(topicsOf(chat.useChatStore.getState().sessions)).toEqual(['Trip plan', 'Recipes']);
  });

  it('does not restore over sessions that came back with messages, and refreshes the backup', async () => {
    await writeBackup([session('Stale', ['old'])]);
    await storeSessions(realSessions);
    const chat = await loadChatPage();
    expect(topicsOf(chat.useChatStore.getState().sessions)).toEqual(['Trip plan', 'Recipes']);
    expect(topicsOf((await readBackup())!.sessions)).toEqual(['Trip plan', 'Recipes']);
  });

  it('does not restore an empty backup', async () => {
    localStorage.setItem(BACKUP_MIRROR_KEY, JSON.stringify({ savedAt: 1, sessions: [] }));
    const chat = await loadChatPage();
    expect(chat.useChatStore.getState().sessions).toHaveLength(1);
    expect(chat.useChatStore.getState().sessions[0].topic).toBe('New Conversation');
  });

  it('a session change before the store has loaded does not replace the backup', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    // The main store's data is lost; only the backup holds the sessions.
    await writeBackup(realSessions);

    // Rename the initial session while the stored data is still loading.
    const { loadPage } = await import('../utils/test-page');
    const { useChatStore } = await loadPage(() => import('./chat'));
    const initial = useChatStore.getState().sessions[0];
    useChatStore.getState().updateTargetSession(initial, (s) => (s.topic = 'typed too early'));
    await settle(20);

    expect(useChatStore.getState()._hasHydrated).toBe(true);
    expect(topicsOf(useChatStore.getState().sessions)).toEqual(['Trip plan', 'Recipes']);
    expect(topicsOf((await readBackup())!.sessions)).toEqual(['Trip plan', 'Recipes']);
  });

  it('backs up every change of a session changed in place, beside the unchanged ones', async () => {
    await storeSessions(realSessions);
    const chat = await loadChatPage();
    const { flushBackup } = await import('./backup-schedule');
    const { useChatStore } = chat;
    // As a streaming reply grows: the same message object, changed again after each backup.
    for (const answer of ['Da Nang', 'Da Nang, then Hue', 'Da Nang, then Hue and Hoi An']) {
      useChatStore.getState().updateTargetSession(useChatStore.getState().sessions[0], (s) => {
        s.messages[1].content = answer;
      });
      await flushBackup();
      const backup = (await readBackup())!;
      expect(backup.sessions.map((s) => s.messages.map((m) => m.content))).toEqual([
        ['where to?', answer],
        ['pho'],
      ]);
      expect(localStorage.getItem(BACKUP_MIRROR_KEY)).toBe(await primaryText());
    }
  });

  it('unreadable stored chat data is replaced from the backup, not the other way round', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await writeBackup(realSessions);
    await putKeyval(StoreKey.Chat, '{"state": {"sessions": [');
    localStorage.setItem(StoreKey.Chat, '{"state": {"sessions": [');

    const chat = await loadChatPage();
    expect(topicsOf(chat.useChatStore.getState().sessions)).toEqual(['Trip plan', 'Recipes']);

    const [first] = chat.useChatStore.getState().sessions;
    chat.useChatStore.getState().updateTargetSession(first, (s) => (s.topic = 'Trip plan 2'));
    await settle();
    expect(topicsOf((await readBackup())!.sessions)).toEqual(['Trip plan 2', 'Recipes']);
  });

  it('sends no file sync when no session references a file', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'], shouldAdvanceTime: true });
    await storeSessions(realSessions);
    const chat = await loadChatPage();
    vi.advanceTimersByTime(5000);
    await settle();
    expect(chat.effects.listServiceFiles).not.toHaveBeenCalled();
    expect(chat.effects.deleteFiles).not.toHaveBeenCalled();
    vi.useRealTimers();
  });

  it('three seconds after loading, removes the files no session references', async () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const withFiles = session('Files', ['see attached']);
    withFiles.messages[0].attachments = [
      { fileId: 'f1', filename: 'a', mimeType: 'text/plain', bytes: 1 },
    ];
    withFiles.messages.push({
      id: 'x',
      date: '',
      role: 'assistant',
      content: 'made it',
      officeFiles: [{ filename: 'b', mimeType: 'text/plain', bytes: 1, fileId: 'of-2' }],
    });
    await storeSessions([withFiles, realSessions[0]]);
    vi.useFakeTimers({ toFake: ['setTimeout'], shouldAdvanceTime: true });
    const stored = (fileId: string, bytes: number) => ({
      fileId,
      bytes,
      createdAt: '2020-01-01T00:00:00Z',
      topicId: '',
    });
    const chat = await loadChatPage({
      listServiceFiles: vi.fn(async () => [
        stored('f1', 10),
        stored('gone-1', 100),
        stored('of-2', 10),
        stored('gone-2', 200),
      ]),
    });
    expect(chat.effects.listServiceFiles).not.toHaveBeenCalled();
    vi.advanceTimersByTime(3000);
    await settle();
    expect(chat.effects.deleteFiles).toHaveBeenCalledWith(['gone-1', 'gone-2']);
    expect(log).toHaveBeenCalledWith('[KivoAPI] Đã dọn 2 file mồ côi (300 bytes)');
    vi.useRealTimers();
  });
});
