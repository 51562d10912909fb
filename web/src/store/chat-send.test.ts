import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { decodeBody, delta, FakeHost, sse, type ScriptedExchange } from '../client/fake-host';
import { whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import { useAppConfig } from './config';
import { configureChatEffects } from './chat-effects';
import { createMessage, messageText, type MessageRecord, type SessionRecord } from './chat-records';
import { editAndResend, repairSessionOnOpen, retryMessage, stopReply } from './chat-send';
import { RequestControllerPool } from './request-controllers';

let host: FakeHost;
const summarize = vi.fn();

function answer(...parts: string[]): ScriptedExchange {
  return { chunks: sse(...parts.map((content) => delta({ content })), '[DONE]') };
}

function current(): SessionRecord {
  return useChatStore.getState().currentSession();
}

async function settledReply(): Promise<MessageRecord> {
  await vi.waitFor(
    () => {
      const last = current().messages.at(-1)!;
      expect(last.streaming).toBe(false);
    },
    { timeout: 3000 },
  );
  // The empty-answer report comes one frame after the finish.
  await new Promise((r) => setTimeout(r, 50));
  return current().messages.at(-1)!;
}

type SentMessage = { role: string; content: unknown };
const sentMessages = (i: number) =>
  (decodeBody(host.calls[i]) as { messages: SentMessage[] }).messages;

beforeEach(async () => {
  await whenHydrated(useChatStore);
  host = new FakeHost(() => answer('Hello', ' there')).install();
  configureChatEffects({ summarizeSession: summarize });
  summarize.mockClear();
  useAccessStore.setState({ kivoapiToken: 'tok' });
  useChatStore.getState().newSession();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('sending a chat message', () => {
  it('stores the streamed answer and sends the context with the new message', async () => {
    await useChatStore.getState().onUserInput('Hi');
    const reply = await settledReply();
    expect(reply).toMatchObject({ role: 'assistant', content: 'Hello there', thinking: false });
    expect(reply.isError).toBeUndefined();
    const [user] = current().messages;
    expect(user).toMatchObject({ role: 'user', content: 'Hi' });

    const sent = sentMessages(0);
    expect(sent.map((m) => m.role)).toEqual(['system', 'user']);
    expect(sent[1].content).toBe('Hi');
    expect(summarize).toHaveBeenCalledWith(false, expect.objectContaining({ id: current().id }));
    expect(RequestControllerPool.hasPending()).toBe(false);
  });

  it('sends images with the raw text and files as file parts', async () => {
    const session = current();
    session.mask.modelConfig.template = 'Q: {{input}}';
    const file = { fileId: 'f1', filename: 'a.pdf', mimeType: 'application/pdf', bytes: 3 };
    await useChatStore.getState().onUserInput('look', ['data:image/png;base64,AA'], false, [file]);
    await settledReply();
    expect(sentMessages(0).at(-1)!.content).toEqual([
      { type: 'text', text: 'look' },
      { type: 'image_url', image_url: { url: 'data:image/png;base64,AA' } },
      { type: 'input_file', file_id: 'f1', filename: 'a.pdf', mime_type: 'application/pdf' },
    ]);
    expect(current().messages[0].attachments).toEqual([file]);
  });

  it('marks a failed exchange and leaves it out of the next request', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.setScript((_args, i) => (i === 0 ? { reject: 'failed to parse url: x' } : answer('fine')));
    await useChatStore.getState().onUserInput('first');
    const failed = await settledReply();
    expect(failed.isError).toBe(true);
    expect(current().messages[0].isError).toBe(true);
    expect(messageText(failed)).toContain('"message": "empty response from server"');

    await useChatStore.getState().onUserInput('second');
    await settledReply();
    expect(sentMessages(1).slice(1)).toEqual([{ role: 'user', content: 'second' }]);
  });

  it('keeps the partial text of a stopped reply and counts it as finished', async () => {
    host.setScript(() => ({ chunks: sse(delta({ content: 'partial' })), open: true }));
    await useChatStore.getState().onUserInput('go');
    await vi.waitFor(() => expect(messageText(current().messages[1])).toBe('partial'));
    stopReply(current().id, current().messages[1].id);
    const reply = await settledReply();
    expect(reply.content).toBe('partial');
    expect(reply.isError).toBeUndefined();
    expect(summarize).toHaveBeenCalled();
  });
});

describe('reasoning on the reply', () => {
  it('keeps the reasoning and its time on the reply and never sends it back', async () => {
    host.setScript((_args, i) =>
      i === 0
        ? {
            chunks: sse(
              delta({ reasoning_content: 'Weigh ' }),
              delta({ reasoning_content: 'options.' }),
              delta({ content: 'Answer' }),
              '[DONE]',
            ),
            chunkDelayMs: 20,
          }
        : answer('next'),
    );
    await useChatStore.getState().onUserInput('Think');
    const reply = await settledReply();
    expect(reply).toMatchObject({ content: 'Answer', reasoning: 'Weigh options.' });
    expect(reply.reasoningMs).toBeGreaterThanOrEqual(0);

    await useChatStore.getState().onUserInput('Again');
    await settledReply();
    const sent = sentMessages(1);
    expect(sent.find((m) => m.role === 'assistant')).toEqual({
      role: 'assistant',
      content: 'Answer',
    });
    expect(JSON.stringify(sent)).not.toContain('Weigh');
  });
});

describe('retry and edit', () => {
  async function exchange(text: string) {
    await useChatStore.getState().onUserInput(text);
    await settledReply();
  }

  it.each([
    ['the reply', 1],
    ['the user message', 0],
  ])('retrying %s sends the pair again at the end', async (_name, position) => {
    await exchange('one');
    await exchange('two');
    const target = current().messages[position];
    await retryMessage(target);
    await settledReply();
    expect(current().messages.map((m) => messageText(m))).toEqual([
      'two',
      'Hello there',
      'one',
      'Hello there',
    ]);
  });

  it('edit and resend replaces the message and everything after it', async () => {
    await exchange('one');
    await exchange('two');
    await editAndResend(current().messages[2].id, 'changed');
    await settledReply();
    expect(current().messages.map((m) => messageText(m))).toEqual([
      'one',
      'Hello there',
      'changed',
      'Hello there',
    ]);
  });

  it('edit and resend sends the same stored files again without uploading them', async () => {
    const file = { fileId: 'f1', filename: 'a.pdf', mimeType: 'application/pdf', bytes: 3 };
    await useChatStore.getState().onUserInput('read this', [], false, [file]);
    await settledReply();
    await editAndResend(current().messages[0].id, 'read it again');
    await settledReply();
    expect(sentMessages(1).at(-1)!.content).toEqual([
      { type: 'text', text: 'read it again' },
      { type: 'input_file', file_id: 'f1', filename: 'a.pdf', mime_type: 'application/pdf' },
    ]);
    expect(current().messages[0].attachments).toEqual([file]);
    expect(host.invocations.filter((call) => call.command === 'upload_file')).toEqual([]);
  });
});

describe('repair when a session is opened', () => {
  it('ends replies cut off more than a minute ago', () => {
    const old = new Date(Date.now() - 120000).toLocaleString();
    const session = current();
    session.mask.syncGlobalConfig = false;
    session.messages = [
      createMessage({ role: 'user', content: 'q', date: old }),
      createMessage({ role: 'assistant', content: 'half', streaming: true, date: old }),
      createMessage({ role: 'assistant', content: '', streaming: true, date: old }),
      createMessage({ role: 'assistant', content: '', streaming: true }),
    ];
    repairSessionOnOpen(session);
    const [, half, empty, fresh] = current().messages;
    expect(half).toMatchObject({ content: 'half', streaming: false });
    expect(half.isError).toBeUndefined();
    expect(empty).toMatchObject({ streaming: false, isError: true });
    expect(empty.content).toBe(
      '```json\n{\n  "error": true,\n  "message": "empty response"\n}\n```',
    );
    expect(fresh.streaming).toBe(true);
  });

  it.each([
    { follows: true, temperature: undefined, changes: 0 },
    { follows: false, temperature: 0.9, changes: 0 },
    { follows: true, temperature: 0.9, changes: 1 },
  ])(
    'changes the store only when something needs mending (follows $follows, own $temperature)',
    ({ follows, temperature, changes }) => {
      const old = new Date(Date.now() - 120000).toLocaleString();
      const session = current();
      const finished = [
        createMessage({ role: 'user', content: 'q', date: old }),
        createMessage({ role: 'assistant', content: 'done', streaming: false, date: old }),
        createMessage({ role: 'assistant', content: 'failed', isError: true, date: old }),
      ];
      session.messages = finished.map((message) => ({ ...message }));
      const global = useAppConfig.getState().modelConfig;
      session.mask.syncGlobalConfig = follows;
      session.mask.modelConfig = { ...global, ...(temperature ? { temperature } : {}) };
      const own = { ...session.mask.modelConfig };
      const listener = vi.fn();
      const unsubscribe = useChatStore.subscribe(listener);
      try {
        repairSessionOnOpen(session);
        repairSessionOnOpen(session);
      } finally {
        unsubscribe();
      }
      expect(listener).toHaveBeenCalledTimes(changes);
      expect(current().messages).toEqual(finished);
      expect(current().mask.modelConfig).toEqual(follows ? global : own);
    },
  );
});
