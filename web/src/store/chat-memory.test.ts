import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { decodeBody, delta, FakeHost, sse } from '../client/fake-host';
import Locale from '../locales';
import { whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import { summarizeSession, summaryModel, trimTopic } from './chat-memory';
import { createMessage, type SessionRecord } from './chat-records';
import { useAppConfig } from './config';
import { defaultModelConfig } from './model-config';

let host: FakeHost;
const titleAnswer = (content: string) => ({
  headers: { 'content-type': 'application/json' },
  chunks: [JSON.stringify({ choices: [{ message: { content } }] })],
});

function session(sizes: number[], config: Partial<SessionRecord['mask']['modelConfig']> = {}) {
  useChatStore.getState().newSession();
  const s = useChatStore.getState().currentSession();
  Object.assign(s.mask.modelConfig, { model: 'claude-haiku-5-5', sendMemory: true, ...config });
  // "a" weighs a quarter of a token.
  s.messages = sizes.map((tokens, i) =>
    createMessage({ role: i % 2 ? 'assistant' : 'user', content: 'a'.repeat(tokens * 4) }),
  );
  return s;
}

const requests = () =>
  host.calls.map((c) => decodeBody(c) as { stream: boolean; messages: { content: string }[] });

beforeEach(async () => {
  await whenHydrated(useChatStore);
  host = new FakeHost(() => titleAnswer('“Hello World.”')).install();
  useAccessStore.setState({ kivoapiToken: 'tok' });
  useAppConfig.setState({ enableAutoGenerateTitle: true });
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('titles', () => {
  it.each([
    [49, false],
    [50, true],
  ])('a session of %d tokens gets a title: %s', async (tokens, titled) => {
    const s = session([tokens], { compressMessageLengthThreshold: 100000 });
    summarizeSession(false, s);
    await new Promise((r) => setTimeout(r, 50));
    expect(host.calls).toHaveLength(titled ? 1 : 0);
    expect(useChatStore.getState().currentSession().topic).toBe(
      titled ? 'Hello World' : Locale.Store.DefaultTopic,
    );
  });

  it('never replaces a topic the user chose unless asked to', async () => {
    const s = session([60], { compressMessageLengthThreshold: 100000 });
    s.topic = 'Mine';
    summarizeSession(false, s);
    expect(host.calls).toHaveLength(0);
    summarizeSession(true, s);
    await vi.waitFor(() =>
      expect(useChatStore.getState().currentSession().topic).toBe('Hello World'),
    );
  });

  it('carries the newest message even with no history, and an empty answer sets the default', async () => {
    host.setScript(() => titleAnswer(''));
    const s = session([10, 60, 70], {
      historyMessageCount: 0,
      compressMessageLengthThreshold: 100000,
    });
    s.topic = 'Old';
    summarizeSession(true, s);
    await vi.waitFor(() =>
      expect(useChatStore.getState().currentSession().topic).toBe(Locale.Store.DefaultTopic),
    );
    const sent = requests()[0];
    expect(sent.stream).toBe(false);
    expect(sent.messages.at(-2)!.content).toHaveLength(280);
    expect(sent.messages.at(-1)!.content).toBe(Locale.Store.Prompt.Topic);
  });

  it.each([
    ['“Hello World.”', 'Hello World'],
    ['"**Bold Title**"', 'Bold Title'],
    ['Chủ đề mới。！', 'Chủ đề mới'],
    ['Why?', 'Why'],
  ])('trimTopic(%s) is %s', (raw, expected) => {
    expect(trimTopic(raw)).toBe(expected);
  });
});

describe('summaries', () => {
  beforeEach(() => {
    host.setScript(() => ({ chunks: sse(delta({ content: 'The gist' }), '[DONE]') }));
  });

  it.each([
    [true, 1001, 1],
    [false, 1001, 0],
    [true, 1000, 0],
  ])(
    'sendMemory %s with %d tokens over a threshold of 1000 sends %d request',
    async (sendMemory, size, count) => {
      const s = session([size], {
        sendMemory,
        compressMessageLengthThreshold: 1000,
        max_tokens: 100000,
      });
      s.topic = 'Chosen';
      summarizeSession(false, s);
      await new Promise((r) => setTimeout(r, 50));
      expect(host.calls).toHaveLength(count);
    },
  );

  it('summarizes from the cleared context on, without failed messages, and records the index', async () => {
    const s = session(Array(12).fill(100), {
      compressMessageLengthThreshold: 0.5,
      max_tokens: 100000,
    });
    s.topic = 'Chosen';
    s.clearContextIndex = 10;
    s.lastSummarizeIndex = 4;
    s.memoryPrompt = 'earlier';
    s.messages[11].isError = true;
    s.messages[10].content = 'kept';
    summarizeSession(false, s);
    await vi.waitFor(
      () => expect(useChatStore.getState().currentSession().lastSummarizeIndex).toBe(12),
      { timeout: 3000 },
    );
    const sent = requests()[0].messages.map((m) => m.content);
    expect(sent).toEqual([
      Locale.Store.Prompt.History('earlier'),
      'kept',
      Locale.Store.Prompt.Summarize,
    ]);
    expect(decodeBody(host.calls[0])).not.toHaveProperty('max_tokens');
    expect(useChatStore.getState().currentSession().memoryPrompt).toBe('The gist');
  });

  it('does nothing for image models', () => {
    const s = session([5000], { model: 'gpt-image-2.5-flare', compressMessageLengthThreshold: 10 });
    summarizeSession(true, s);
    expect(host.calls).toHaveLength(0);
  });
});

describe('summary model', () => {
  const config = (model: string, providerName = 'KivoAPI', compressModel = '') => ({
    ...defaultModelConfig(),
    model,
    providerName,
    compressModel,
    compressProviderName: 'KivoAPI',
  });
  it.each([
    ['a chosen compress model', config('gpt-4o', 'OpenAI', 'tiny'), 'tiny', 'KivoAPI'],
    ['GPT models', config('gpt-4o', 'OpenAI'), 'gpt-4o-mini', 'OpenAI'],
    ['Gemini models', config('gemini-2.0-flash', 'Google'), 'gemini-pro', 'Google'],
    ['DeepSeek through the service', config('deepseek-v3'), 'deepseek-v3', 'KivoAPI'],
    ['DeepSeek directly', config('deepseek-v3', 'DeepSeek'), 'deepseek-chat', 'DeepSeek'],
    ['anything else', config('claude-haiku-5-5'), 'claude-haiku-5-5', 'KivoAPI'],
  ])('for %s', (_name, modelConfig, model, providerName) => {
    useAppConfig.setState({
      models: [
        {
          name: 'gpt-4o-mini',
          available: true,
          sorted: 0,
          provider: { id: 'openai', providerName: 'OpenAI', providerType: 'openai', sorted: 1 },
        },
      ],
    });
    expect(summaryModel(modelConfig)).toEqual({ model, providerName });
  });
});
