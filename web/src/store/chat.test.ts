import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import { getKeyval, getStoredEnvelope, resetStorage, settle } from '../utils/test-page';
import { loadChatPage } from './chat-test-page';
import type { MessageRecord, SessionRecord } from './chat-records';

type Chat = Awaited<ReturnType<typeof loadChatPage>>;

/** Replaces the sessions with ones named by their topics, the given one selected. */
function withSessions(chat: Chat, topics: string[], current = 0): SessionRecord[] {
  const { useChatStore } = chat;
  const sessions = topics.map((topic) => {
    useChatStore.getState().newSession();
    const session = useChatStore.getState().sessions[0];
    session.topic = topic;
    return session;
  });
  useChatStore.setState({ sessions, currentSessionIndex: current });
  return sessions;
}

const topics = (chat: Chat) => chat.useChatStore.getState().sessions.map((s) => s.topic);
const currentTopic = (chat: Chat) => chat.useChatStore.getState().currentSession().topic;

function withFiles(session: SessionRecord, fileIds: string[]) {
  session.messages.push({
    id: 'm1',
    date: '',
    role: 'user',
    content: 'see files',
    attachments: fileIds.map((fileId) => ({
      fileId,
      filename: 'a',
      mimeType: 'text/plain',
      bytes: 1,
    })),
  });
}

describe('ChatStore session list', () => {
  let chat: Chat;
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    chat = await loadChatPage();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    // from, to, current before, current after
    [0, 2, 1, 0],
    [1, 3, 1, 3],
    [3, 0, 3, 0],
    [3, 1, 2, 3],
    [0, 1, 3, 3],
  ])('moveSession(%i, %i) with %i current selects %i', (from, to, current, expected) => {
    const sessions = withSessions(chat, ['a', 'b', 'c', 'd'], current);
    const selected = sessions[current].topic;
    chat.useChatStore.getState().moveSession(from, to);
    expect(chat.useChatStore.getState().currentSessionIndex).toBe(expected);
    expect(currentTopic(chat)).toBe(selected);
  });

  it('nextSession wraps around both ends', () => {
    withSessions(chat, ['a', 'b', 'c'], 0);
    const store = chat.useChatStore.getState();
    store.nextSession(-1);
    expect(currentTopic(chat)).toBe('c');
    chat.useChatStore.getState().nextSession(1);
    expect(currentTopic(chat)).toBe('a');
  });

  it('clamps a selection beyond the list on use and stores the clamped index', () => {
    withSessions(chat, ['a', 'b'], 0);
    chat.useChatStore.getState().selectSession(7);
    expect(currentTopic(chat)).toBe('b');
    expect(chat.useChatStore.getState().currentSessionIndex).toBe(1);
  });

  it.each([
    ['before the current one', ['a', 'b', 'c'], 2, 0, ['b', 'c'], 'c'],
    ['the current last one', ['a', 'b', 'c'], 2, 2, ['a', 'b'], 'b'],
    ['after the current one', ['a', 'b', 'c'], 0, 1, ['a', 'c'], 'a'],
  ])(
    'deleting a session %s keeps a sensible selection',
    (_, list, current, index, left, selected) => {
      withSessions(chat, list, current);
      chat.useChatStore.getState().deleteSession(index);
      expect(topics(chat)).toEqual(left);
      expect(currentTopic(chat)).toBe(selected);
    },
  );

  it('deleting the only session leaves one new empty session, selected', () => {
    withSessions(chat, ['only'], 0);
    chat.useChatStore.getState().deleteSession(0);
    const { sessions, currentSessionIndex } = chat.useChatStore.getState();
    expect(sessions).toHaveLength(1);
    expect(sessions[0]).toMatchObject({ topic: 'New Conversation', messages: [] });
    expect(currentSessionIndex).toBe(0);
  });

  it('deletes the session files six seconds later unless reverted', async () => {
    const sessions = withSessions(chat, ['a', 'b', 'c'], 1);
    withFiles(sessions[0], ['f1', 'f2', 'f1']);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });

    chat.useChatStore.getState().deleteSession(0);
    const toast = chat.effects.toasts.at(-1)!;
    expect(toast).toMatchObject({ content: 'Chat Deleted', durationMs: 5000 });
    expect(toast.action?.text).toBe('Revert');

    vi.advanceTimersByTime(5999);
    expect(chat.effects.deleteFiles).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(chat.effects.deleteFiles).toHaveBeenCalledWith(['f1', 'f2']);
  });

  it('revert puts back list, order and selection, and keeps the files', () => {
    const sessions = withSessions(chat, ['a', 'b', 'c'], 2);
    withFiles(sessions[1], ['f1']);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });

    chat.useChatStore.getState().deleteSession(1);
    vi.advanceTimersByTime(4000);
    chat.effects.toasts.at(-1)!.action!.onClick();
    vi.advanceTimersByTime(10000);

    expect(topics(chat)).toEqual(['a', 'b', 'c']);
    expect(currentTopic(chat)).toBe('c');
    expect(chat.effects.deleteFiles).not.toHaveBeenCalled();
  });

  it('a session without files starts no deletion', () => {
    withSessions(chat, ['a', 'b'], 0);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    chat.useChatStore.getState().deleteSession(0);
    vi.advanceTimersByTime(10000);
    expect(chat.effects.deleteFiles).not.toHaveBeenCalled();
  });

  it('newSession with a mask overlays its model configuration on the global one', () => {
    const store = chat.useChatStore.getState();
    store.newSession();
    const mask = structuredClone(chat.useChatStore.getState().sessions[0].mask);
    mask.name = 'Translator';
    mask.modelConfig = { temperature: 0.1 } as typeof mask.modelConfig;
    chat.useChatStore.getState().newSession(mask);

    const created = chat.useChatStore.getState().currentSession();
    expect(created.topic).toBe('Translator');
    expect(created.mask.modelConfig).toMatchObject({ temperature: 0.1, providerName: 'KivoAPI' });
    expect(created.mask.modelConfig.max_tokens).toBe(4000);
  });

  it('forkSession copies topic, messages under new ids and a separate mask', () => {
    const [original] = withSessions(chat, ['source'], 0);
    original.messages.push({ id: 'orig', date: 'd', role: 'user', content: 'hi' });
    original.memoryPrompt = 'summary';
    original.lastSummarizeIndex = 1;

    chat.useChatStore.getState().forkSession();
    const fork = chat.useChatStore.getState().currentSession();
    expect(fork.id).not.toBe(original.id);
    expect(fork.topic).toBe('source');
    expect(fork.messages.map((m) => m.content)).toEqual(['hi']);
    expect(fork.messages[0].id).not.toBe('orig');
    expect(fork).toMatchObject({ memoryPrompt: '', lastSummarizeIndex: 0 });
    fork.mask.modelConfig.temperature = 1.9;
    expect(original.mask.modelConfig.temperature).not.toBe(1.9);
  });

  it('onNewMessage stamps the session, counts characters and asks for a summary', async () => {
    const [session] = withSessions(chat, ['a'], 0);
    session.lastUpdate = 0;
    const reply: MessageRecord = { id: 'r', date: '', role: 'assistant', content: 'hello' };
    session.messages.push(reply);
    chat.useChatStore.getState().onNewMessage(reply, session);
    chat.useChatStore
      .getState()
      .updateStat({ ...reply, content: [{ type: 'text', text: 'x' }] }, session);

    const updated = chat.useChatStore.getState().sessions[0];
    expect(updated.lastUpdate).toBeGreaterThan(0);
    expect(updated.stat.charCount).toBe(6);
    expect(chat.effects.summarizeSession).toHaveBeenCalledWith(false, session);

    await settle();
    const stored = (await getStoredEnvelope(StoreKey.Chat))!;
    expect(stored.state.sessions[0].stat.charCount).toBe(6);
  });

  it('updateTargetSession ignores sessions that are no longer in the list', () => {
    withSessions(chat, ['a'], 0);
    const before = chat.useChatStore.getState().sessions;
    chat.useChatStore.getState().updateTargetSession({ id: 'gone' }, (s) => (s.topic = 'x'));
    expect(chat.useChatStore.getState().sessions).toBe(before);
  });

  it('getMemoryPrompt wraps the summary of the current session', () => {
    const [session] = withSessions(chat, ['a'], 0);
    expect(chat.useChatStore.getState().getMemoryPrompt()).toBeUndefined();
    session.memoryPrompt = 'we talked';
    expect(chat.useChatStore.getState().getMemoryPrompt()).toMatchObject({
      role: 'system',
      date: '',
      content: 'This is a summary of the chat history as a recap: we talked',
    });
  });

  it('clearAllData empties storage and the backup, then reloads', async () => {
    const [session] = withSessions(chat, ['a'], 0);
    chat.useChatStore.getState().updateTargetSession(session, (s) => (s.topic = 'renamed'));
    chat.useChatStore.getState().setLastInput('last words');
    await settle();
    expect(await getKeyval(StoreKey.Chat)).toBeDefined();
    const { readBackup } = await import('./backup');
    expect((await readBackup())?.sessions[0].topic).toBe('renamed');

    await chat.useChatStore.getState().clearAllData();
    expect(await getKeyval(StoreKey.Chat)).toBeUndefined();
    expect(localStorage.length).toBe(0);
    expect(await readBackup()).toBeUndefined();
    expect(chat.effects.reloadPage).toHaveBeenCalled();
  });

  it.each([
    ['never synced', 0, ['f1', 'f2', 'f3']],
    // A cloud copy of the sessions would come back pointing at deleted files.
    ['synced to a cloud copy', Date.now(), []],
  ])(
    'clearAllData when %s takes the right files off the service',
    async (_, lastSyncTime, deleted) => {
      const [a, b] = withSessions(chat, ['a', 'b'], 0);
      withFiles(a, ['f1', 'f2']);
      withFiles(b, ['f2', 'f3']);
      const { useSyncStore } = await import('./sync');
      useSyncStore.setState({ lastSyncTime });
      await chat.useChatStore.getState().clearAllData();
      const calls = vi.mocked(chat.effects.deleteFiles).mock.calls;
      expect(calls.flatMap(([ids]) => ids)).toEqual(deleted);
      expect(chat.effects.reloadPage).toHaveBeenCalled();
    },
  );
});
