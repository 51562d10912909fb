import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import { getStoredEnvelope, resetStorage, seedEnvelope, settle } from '../utils/test-page';
import { loadChatPage } from './chat-test-page';

// Stored chat envelopes as earlier releases left them: only the fields they had.
const oldMessage = (id: string, content: string) => ({
  id,
  date: '1/1/2024',
  role: 'user',
  content,
});

function storedSession(extra: Record<string, unknown> = {}) {
  return {
    id: 'session-1',
    topic: 'Old topic',
    memoryPrompt: 'old summary',
    messages: [oldMessage('msg-1', 'hello'), oldMessage('msg-2', 'world')],
    stat: { tokenCount: 0, wordCount: 0, charCount: 10 },
    lastUpdate: 1700000000000,
    lastSummarizeIndex: 0,
    mask: {
      id: 'mask-1',
      avatar: 'gpt-bot',
      name: 'Old topic',
      context: [],
      syncGlobalConfig: true,
      modelConfig: {
        model: 'gpt-3.5-turbo',
        providerName: 'OpenAI',
        temperature: 0.7,
        compressModel: 'gpt-4o-mini',
        compressProviderName: 'OpenAI',
      },
      lang: 'en',
      builtin: false,
      createdAt: 1700000000000,
      plugin: [],
    },
    ...extra,
  };
}

async function loadWithStored(sessions: unknown[], version: number) {
  await seedEnvelope(
    StoreKey.Chat,
    { sessions, currentSessionIndex: 0, lastInput: '', _hasHydrated: true },
    version,
  );
  return loadChatPage();
}

describe('ChatStore migrations', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('version 3 empties the summary model and keeps every id', async () => {
    const chat = await loadWithStored([storedSession()], 3);
    const [session] = chat.useChatStore.getState().sessions;
    expect(session.id).toBe('session-1');
    expect(session.messages.map((m) => m.id)).toEqual(['msg-1', 'msg-2']);
    expect(session.mask.modelConfig).toMatchObject({ compressModel: '', compressProviderName: '' });
    // Settings a session chose itself survive.
    expect(session.mask.modelConfig.temperature).toBe(0.7);

    const stored = (await getStoredEnvelope(StoreKey.Chat))!;
    expect(stored.version).toBe(3.4);
    expect(stored.state.sessions[0].mask.modelConfig.compressModel).toBe('');
  });

  it("version 3.1 keeps a session's own system-prompt flag", async () => {
    const session = storedSession();
    (session.mask.modelConfig as Record<string, unknown>).enableInjectSystemPrompts = false;
    const chat = await loadWithStored([session], 3.1);
    const config = chat.useChatStore.getState().sessions[0].mask.modelConfig;
    expect(config).toMatchObject({ enableInjectSystemPrompts: false, compressModel: '' });
  });

  it('version 3 without the system-prompt flag takes the global value', async () => {
    const chat = await loadWithStored([storedSession()], 3);
    expect(
      chat.useChatStore.getState().sessions[0].mask.modelConfig.enableInjectSystemPrompts,
    ).toBe(true);
  });

  it('version 2 gives every session and message a new id', async () => {
    const chat = await loadWithStored([storedSession()], 2);
    const [session] = chat.useChatStore.getState().sessions;
    expect(session.id).not.toBe('session-1');
    expect(session.id).toMatch(/^[0-9a-zA-Z_-]{21}$/);
    expect(session.messages.map((m) => m.content)).toEqual(['hello', 'world']);
    expect(session.messages.map((m) => m.id)).not.toContain('msg-1');
  });

  it('version 1 rebuilds each session from its topic and messages', async () => {
    const chat = await loadWithStored([storedSession({ memoryPrompt: 'dropped' })], 1);
    const [session] = chat.useChatStore.getState().sessions;
    expect(session.topic).toBe('Old topic');
    expect(session.memoryPrompt).toBe('');
    expect(session.messages.map((m) => m.content)).toEqual(['hello', 'world']);
    expect(session.mask.modelConfig).toMatchObject({
      sendMemory: true,
      historyMessageCount: 4,
      compressMessageLengthThreshold: 1000,
      providerName: 'KivoAPI',
    });
  });

  it('version 3.3 moves embedded office documents into the office-file store', async () => {
    const dataUrl = 'data:text/plain;base64,aGVsbG8=';
    const session = storedSession();
    Object.assign(session.messages[1], {
      role: 'assistant',
      officeFiles: [
        { filename: 'a.txt', mimeType: 'text/plain', bytes: 5, dataUrl, previewText: 'hello' },
        { filename: 'b.txt', mimeType: 'text/plain', bytes: 1, fileId: 'of-kept' },
      ],
    });
    const chat = await loadWithStored([session], 3.3);
    await settle();

    const [moved, kept] = chat.useChatStore.getState().sessions[0].messages[1].officeFiles!;
    expect(moved.dataUrl).toBeUndefined();
    expect(moved.fileId).toMatch(/^of-[0-9a-z]+-[0-9a-z]{6}$/);
    expect(kept.fileId).toBe('of-kept');

    const { readOfficeFile } = await import('../kivoapi/office-files');
    expect(await readOfficeFile(moved.fileId!)).toEqual({
      filename: 'a.txt',
      mimeType: 'text/plain',
      size: 5,
      dataUrl,
      previewText: 'hello',
    });

    // The new id reaches storage with the next write.
    chat.useChatStore.getState().setLastInput('x');
    await settle();
    const stored = (await getStoredEnvelope(StoreKey.Chat))!;
    const storedFile = stored.state.sessions[0].messages[1].officeFiles![0];
    expect(storedFile).toMatchObject({ fileId: moved.fileId });
    expect(storedFile.dataUrl).toBeUndefined();
  });

  it('a current-version store loads unchanged, including an out-of-range selection', async () => {
    await seedEnvelope(
      StoreKey.Chat,
      { sessions: [storedSession()], currentSessionIndex: 5, lastInput: 'hi', _hasHydrated: true },
      3.4,
    );
    const chat = await loadChatPage();
    const state = chat.useChatStore.getState();
    expect(state.lastInput).toBe('hi');
    expect(state.sessions[0].mask.modelConfig.compressModel).toBe('gpt-4o-mini');
    expect(state.currentSession().id).toBe('session-1');
    expect(chat.useChatStore.getState().currentSessionIndex).toBe(0);
  });

  it('a stored list without sessions keeps the new session instead of an empty list', async () => {
    await seedEnvelope(
      StoreKey.Chat,
      { sessions: [], currentSessionIndex: 0, lastInput: 'kept', _hasHydrated: true },
      3.4,
    );
    const chat = await loadChatPage();
    const state = chat.useChatStore.getState();
    expect(state.lastInput).toBe('kept');
    expect(state.sessions).toHaveLength(1);
    expect(state.currentSession().topic).toBe('New Conversation');
  });
});
