import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import {
  getKeyval,
  getStoredEnvelope,
  putKeyval,
  resetStorage,
  seedEnvelope,
  settle,
} from '../utils/test-page';
import { loadChatPage } from './chat-test-page';
import { sessionKey } from './session-records';

const CHAT = StoreKey.Chat;

const storedSession = (id: string, topic: string, texts: string[]) => ({
  id,
  topic,
  memoryPrompt: '',
  messages: texts.map((content, i) => ({
    id: `${id}-m${i}`,
    date: '',
    role: i % 2 ? 'assistant' : 'user',
    content,
  })),
  stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
  lastUpdate: 1,
  lastSummarizeIndex: 0,
  mask: { modelConfig: {} },
});

/** A chat store as the previous version wrote it: every session inside one text. */
const seedInline = (sessions: object[]) =>
  seedEnvelope(CHAT, { sessions, currentSessionIndex: 0, lastInput: '', _hasHydrated: true }, 3.4);

/** The keys each transaction of the stores' database stored or removed, in order. */
function recordWrites() {
  const writes: { put: string[]; removed: string[] }[] = [];
  const byTransaction = new Map<IDBTransaction, { put: string[]; removed: string[] }>();
  const writeOf = (store: IDBObjectStore) => {
    let write = byTransaction.get(store.transaction);
    if (!write) {
      write = { put: [], removed: [] };
      byTransaction.set(store.transaction, write);
      writes.push(write);
    }
    return write;
  };
  const { put, delete: remove } = IDBObjectStore.prototype;
  vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
    this: IDBObjectStore,
    value: unknown,
    key?: IDBValidKey,
  ) {
    if (this.transaction.db.name === 'keyval-store') writeOf(this).put.push(String(key));
    return put.call(this, value, key);
  });
  vi.spyOn(IDBObjectStore.prototype, 'delete').mockImplementation(function (
    this: IDBObjectStore,
    key: IDBValidKey | IDBKeyRange,
  ) {
    if (this.transaction.db.name === 'keyval-store') writeOf(this).removed.push(String(key));
    return remove.call(this, key);
  });
  return writes;
}

describe('chat sessions stored as records of their own', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('loads a store the previous version wrote, and keeps it whole across the new form', async () => {
    await seedInline([
      storedSession('s1', 'First', ['hello', 'hi there']),
      storedSession('s2', 'Second', ['x']),
    ]);
    const chat = await loadChatPage();
    expect(chat.useChatStore.getState().sessions.map((s) => s.topic)).toEqual(['First', 'Second']);

    // Its first write gives each session a record, and the store's own key lists them.
    const main = JSON.parse((await getKeyval(CHAT))!);
    expect(main.state.sessions).toBeUndefined();
    expect(main.state.sessionIds).toEqual(['s1', 's2']);
    expect(JSON.parse((await getKeyval(sessionKey(CHAT, 's1')))!).messages[1].content).toBe(
      'hi there',
    );
    expect(JSON.parse(localStorage.getItem(sessionKey(CHAT, 's2'))!).topic).toBe('Second');

    const again = await loadChatPage();
    const sessions = again.useChatStore.getState().sessions;
    expect(sessions.map((s) => [s.id, s.topic, s.messages.length])).toEqual([
      ['s1', 'First', 2],
      ['s2', 'Second', 1],
    ]);
  });

  it('stores only the session that changed, and only the list when a session is selected', async () => {
    await seedInline([storedSession('s1', 'One', ['a']), storedSession('s2', 'Two', ['b'])]);
    const chat = await loadChatPage();
    const store = chat.useChatStore;
    const writes = recordWrites();

    // A streaming reply grows in place and is published through updateTargetSession.
    const target = store.getState().sessions[1];
    for (const text of ['b1', 'b12', 'b123']) {
      store.getState().updateTargetSession(target, (s) => {
        s.messages[0].content = text;
      });
      await settle();
    }
    expect(writes.length).toBeGreaterThan(0);
    expect(new Set(writes.flatMap((w) => w.put))).toEqual(new Set([sessionKey(CHAT, 's2')]));

    writes.length = 0;
    store.getState().selectSession(1);
    await settle();
    expect(writes).toEqual([{ put: [CHAT], removed: [] }]);

    const stored = await getStoredEnvelope(CHAT);
    expect(stored!.state.currentSessionIndex).toBe(1);
    expect(stored!.state.sessions.map((s) => s.messages[0].content)).toEqual(['a', 'b123']);
  });

  it('removes a deleted session in the same write as the list, and brings it back on revert', async () => {
    await seedInline([storedSession('s1', 'One', ['a']), storedSession('s2', 'Two', ['b'])]);
    const chat = await loadChatPage();
    const writes = recordWrites();

    chat.useChatStore.getState().deleteSession(0);
    await settle();
    expect(writes).toContainEqual({ put: [CHAT], removed: [sessionKey(CHAT, 's1')] });
    expect(await getKeyval(sessionKey(CHAT, 's1'))).toBeUndefined();
    expect(localStorage.getItem(sessionKey(CHAT, 's1'))).toBeNull();

    chat.effects.toasts.at(-1)!.action!.onClick();
    await settle();
    const stored = await getStoredEnvelope(CHAT);
    expect(stored!.state.sessions.map((s) => s.topic)).toEqual(['One', 'Two']);
  });

  it('keeps an unreadable session record aside and loads the others', async () => {
    await seedInline([storedSession('s1', 'One', ['a']), storedSession('s2', 'Two', ['b'])]);
    await loadChatPage();
    await putKeyval(sessionKey(CHAT, 's1'), '{"id":"s1", torn');

    const chat = await loadChatPage();
    expect(chat.useChatStore.getState().sessions.map((s) => s.topic)).toEqual(['Two']);
    const { useKeptAside } = await import('./kept-aside');
    expect(useKeptAside.getState().entries).toContainEqual(
      expect.objectContaining({ source: sessionKey(CHAT, 's1'), text: '{"id":"s1", torn' }),
    );
  });

  it('mirrors what fits when localStorage is full, drops stale copies and says so', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const big = 'x'.repeat(50_000);
    await seedInline([storedSession('small', 'Small', ['a']), storedSession('big', 'Big', [big])]);
    await loadChatPage();
    expect(localStorage.getItem(sessionKey(CHAT, 'big'))).not.toBeNull();

    // A mirror with a few megabytes of room: the big session no longer fits once it grows.
    const realSet = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (
      this: Storage,
      key: string,
      value: string,
    ) {
      if (value.length > 60_000) throw new DOMException('full', 'QuotaExceededError');
      realSet.call(this, key, value);
    });
    const chat = await loadChatPage();
    const store = chat.useChatStore;
    const bigSession = store.getState().sessions.find((s) => s.id === 'big')!;
    store.getState().updateTargetSession(bigSession, (s) => {
      s.messages[0].content = big + big;
    });
    const small = store.getState().sessions.find((s) => s.id === 'small')!;
    store.getState().updateTargetSession(small, (s) => (s.topic = 'Small, renamed'));
    await settle();

    expect(localStorage.getItem(sessionKey(CHAT, 'big'))).toBeNull();
    expect(JSON.parse(localStorage.getItem(sessionKey(CHAT, 'small'))!).topic).toBe(
      'Small, renamed',
    );
    expect(error).toHaveBeenCalledWith(
      '[KivoAPI] ghi localStorage mirror thất bại',
      expect.anything(),
    );
    expect(warn).toHaveBeenCalledWith(
      '[KivoAPI] localStorage mirror đầy; chỉ IndexedDB giữ các khoá:',
      sessionKey(CHAT, 'big'),
    );
    const stored = await getStoredEnvelope(CHAT);
    expect(stored!.state.sessions.find((s) => s.id === 'big')!.messages[0].content).toHaveLength(
      100_000,
    );
  });

  it('loads from the mirror, session by session, when IndexedDB is gone', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await seedInline([storedSession('s1', 'One', ['a']), storedSession('s2', 'Two', ['b'])]);
    await loadChatPage();
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new Error('IndexedDB unavailable');
    });
    const chat = await loadChatPage();
    expect(chat.useChatStore.getState().sessions.map((s) => s.topic)).toEqual(['One', 'Two']);
  });
});
