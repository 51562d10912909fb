import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BACKUP_MIRROR_KEY, StoreKey } from '../constants';
import { getKeyval, putKeyval, resetStorage, seedEnvelope, settle } from '../utils/test-page';
import { readBackup, writeBackup } from './backup';
import type { SessionRecord } from './chat-records';
import { loadChatPage } from './chat-test-page';

function session(id: string, messages: Partial<SessionRecord['messages'][number]>[] = []) {
  return {
    id,
    topic: id,
    memoryPrompt: '',
    messages: messages.map((m, i) => ({
      id: `${id}-${i}`,
      date: '',
      role: 'user',
      content: 'text',
      ...m,
    })),
    stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
    lastUpdate: 1,
    lastSummarizeIndex: 0,
    mask: {},
  } as unknown as SessionRecord;
}

const idsOf = (sessions: SessionRecord[]) => sessions.map((s) => s.id);

async function storeSessions(sessions: unknown[]) {
  await seedEnvelope(
    StoreKey.Chat,
    { sessions, currentSessionIndex: 0, lastInput: '', _hasHydrated: true },
    3.4,
  );
}

/** Lets storage work run without writing anything held back, as a page about to be killed. */
async function briefly() {
  for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
}

/** Ends the page as a kill does: nothing held back is written any more. */
async function kill() {
  (await import('./storage')).persistedStoreStorage.close();
  (await import('./backup-schedule')).stopBackups();
}

beforeEach(async () => {
  await resetStorage();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('a deleted session after the program is killed', () => {
  it.each([
    { what: 'after a quiet spell', editFirst: false },
    { what: 'right after another change', editFirst: true },
  ])('stays deleted when killed $what', async ({ editFirst }) => {
    const chats = [session('keep'), session('doomed', [{}])];
    await storeSessions(chats);
    await writeBackup(chats);
    const page = await loadChatPage();
    const store = page.useChatStore;
    if (editFirst) store.getState().updateTargetSession(chats[0], (s) => (s.topic = 'edited'));
    store.getState().deleteSession(1);
    await briefly();
    await kill();

    const next = await loadChatPage();
    expect(idsOf(next.useChatStore.getState().sessions)).toEqual(['keep']);
  });

  it('is not restored even from a backup that still holds it', async () => {
    const chats = [session('doomed', [{}])];
    await storeSessions(chats);
    const page = await loadChatPage();
    page.useChatStore.getState().deleteSession(0);
    await briefly();
    await kill();
    // As if the backup's own write had not landed before the kill.
    await writeBackup(chats);

    const next = await loadChatPage();
    expect(idsOf(next.useChatStore.getState().sessions)).not.toContain('doomed');
  });

  it('comes back when the deletion is reverted', async () => {
    const chats = [session('doomed', [{}])];
    await storeSessions(chats);
    const page = await loadChatPage();
    page.useChatStore.getState().deleteSession(0);
    page.effects.toasts.at(-1)!.action!.onClick();
    await briefly();
    await kill();
    await writeBackup(chats);

    const next = await loadChatPage();
    expect(idsOf(next.useChatStore.getState().sessions)).toEqual(['doomed']);
    expect(next.useChatStore.getState().deletedSessionIds).toEqual([]);
  });
});

describe('unreadable stored data', () => {
  const torn = '{"state": {"sessions": [{"id": "lost", "messages": [';

  it('is kept aside before anything overwrites it, and the user is told', async () => {
    await putKeyval(StoreKey.Chat, torn);
    localStorage.setItem(StoreKey.Chat, torn);
    const tornBackup = '{"savedAt": 1, "sessions": [';
    localStorage.setItem(BACKUP_MIRROR_KEY, tornBackup);

    const page = await loadChatPage();
    const { useKeptAside, KEPT_ASIDE_PREFIX } = await import('./kept-aside');
    expect(useKeptAside.getState().entries).toEqual([
      expect.objectContaining({ source: StoreKey.Chat, text: torn }),
      expect.objectContaining({ source: BACKUP_MIRROR_KEY, text: tornBackup }),
    ]);

    const [first] = page.useChatStore.getState().sessions;
    page.useChatStore.getState().updateTargetSession(first, (s) => (s.topic = 'new'));
    await settle();

    const { entries } = useKeptAside.getState();
    for (const entry of entries) {
      const key = `${KEPT_ASIDE_PREFIX}${entry.source}:${entry.keptAt}`;
      expect(await getKeyval(key)).toBe(entry.text);
      expect(localStorage.getItem(key)).toBe(entry.text);
    }
    // The backup of the new state did replace the torn copy, which survives only aside.
    expect(localStorage.getItem(BACKUP_MIRROR_KEY)).not.toBe(tornBackup);
    const { keptAsideDocument } = await import('./kept-aside');
    expect(JSON.parse(keptAsideDocument()).keptAside[0].text).toBe(torn);
  });

  it('a torn first copy gives way to a readable mirror', async () => {
    const good = await (async () => {
      await storeSessions([session('saved', [{}])]);
      return localStorage.getItem(StoreKey.Chat)!;
    })();
    await putKeyval(StoreKey.Chat, torn);
    localStorage.setItem(StoreKey.Chat, good);

    const page = await loadChatPage();
    expect(idsOf(page.useChatStore.getState().sessions)).toEqual(['saved']);
  });

  it('a store that IndexedDB cannot read is told and not overwritten there', async () => {
    const { KeyValueStorage } = await import('./storage');
    const indexeddb = await import('../utils/indexeddb');
    const storage = new KeyValueStorage();
    const spy = vi.spyOn(indexeddb, 'idbGet').mockRejectedValueOnce(new Error('damaged'));
    expect(await storage.getItem('chat-marlo-store')).toBeNull();
    spy.mockRestore();
    const put = vi.spyOn(indexeddb, 'idbPut');
    await storage.setItem('chat-marlo-store', '{"state":{}}');
    expect(put).not.toHaveBeenCalled();
    expect(localStorage.getItem('chat-marlo-store')).toBe('{"state":{}}');
    const { useKeptAside } = await import('./kept-aside');
    expect(useKeptAside.getState().entries.map((e) => e.source)).toContain('chat-marlo-store');
  });
});

describe('loading stored sessions', () => {
  it('finishes a reply that was still arriving and marks it interrupted', async () => {
    await storeSessions([
      session('s', [
        { role: 'user', content: 'q' },
        { role: 'assistant', content: 'partial answer', streaming: true, thinking: true },
      ]),
    ]);
    const page = await loadChatPage();
    const [, reply] = page.useChatStore.getState().sessions[0].messages;
    expect(reply).toMatchObject({
      content: 'partial answer',
      streaming: false,
      thinking: false,
      interrupted: true,
    });
  });

  it('normalises hostile stored sessions instead of failing to start', async () => {
    await storeSessions([
      { id: 'h', topic: { t: 1 }, messages: [null, 5, { id: 'c', citations: [null] }] },
      7,
    ]);
    const page = await loadChatPage();
    const sessions = page.useChatStore.getState().sessions;
    expect(idsOf(sessions)).toEqual(['h']);
    expect(typeof sessions[0].topic).toBe('string');
    expect(sessions[0].messages.map((m) => m.content)).toEqual(['5', '']);
    expect(sessions[0].messages[1]).not.toHaveProperty('citations');
  });

  it('restores normalised sessions from a hostile backup', async () => {
    const hostile = { savedAt: 1, sessions: [{ id: 'b', topic: 3, messages: ['x'] }, null] };
    localStorage.setItem(BACKUP_MIRROR_KEY, JSON.stringify(hostile));
    const page = await loadChatPage();
    const sessions = page.useChatStore.getState().sessions;
    expect(idsOf(sessions)).toEqual(['b']);
    expect(sessions[0].messages[0].content).toBe('x');
    expect((await readBackup())!.sessions[0].id).toBe('b');
  });
});
