import { describe, expect, it } from 'vitest';
import { normaliseChatData, normaliseMessage, normaliseSession } from './chat-normalise';
import { messageImageUrls, messageText, type SessionRecord } from './chat-records';
import { finishInterruptedReplies, forgetDeletion, recordDeletion } from './chat-startup';
import { defaultModelConfig } from './model-config';

const config = defaultModelConfig();

// A session as the previous version wrote it, every optional field in use.
const storedSession: SessionRecord = {
  id: 'session-1',
  topic: 'Trip plans',
  memoryPrompt: 'summary',
  messages: [
    { id: 'm1', date: '12/1/2026, 9:00:00 AM', role: 'user', content: 'hi', isMcpResponse: false },
    {
      id: 'm2',
      date: '12/1/2026, 9:00:05 AM',
      role: 'assistant',
      content: 'hello',
      model: 'gpt-4o',
      reasoning: 'The user greets me.',
      reasoningMs: 1200,
      citations: [{ url: 'https://a.test', title: 'A' }, { url: 'https://b.test' }],
      tools: [
        {
          id: 'c1',
          index: 0,
          type: 'function',
          function: { name: 'web_search', arguments: '{}' },
          content: 'ok',
          isError: false,
        },
      ],
      officeFiles: [{ filename: 'a.docx', mimeType: 'x', bytes: 3, fileId: 'f1', topicId: 's' }],
    },
    {
      id: 'm3',
      date: '',
      role: 'user',
      content: [
        { type: 'text', text: 'look' },
        { type: 'image_url', image_url: { url: 'data:image/png;base64,AA' } },
        { type: 'input_file', file_id: 'f2', filename: 'a.pdf', mime_type: 'application/pdf' },
      ],
      attachments: [{ fileId: 'f2', filename: 'a.pdf', mimeType: 'application/pdf', bytes: 9 }],
    },
  ],
  stat: { tokenCount: 0, wordCount: 0, charCount: 10 },
  lastUpdate: 1700000000000,
  lastSummarizeIndex: 2,
  clearContextIndex: 1,
  mask: {
    id: 'mask-1',
    avatar: '1f603',
    name: 'Travel',
    context: [{ id: 'c', date: '', role: 'system', content: 'be brief' }],
    syncGlobalConfig: false,
    modelConfig: { ...config, model: 'gpt-4o', temperature: 0.9 },
    lang: 'vi',
    builtin: false,
    createdAt: 1690000000000,
    plugin: ['p1'],
    hideContext: true,
  },
};

describe('stored data of the previous version', () => {
  it('reads back exactly as it was written', () => {
    const stored = { sessions: [storedSession], currentSessionIndex: 0, lastInput: 'x' };
    const data = normaliseChatData(JSON.parse(JSON.stringify(stored)), config);
    expect(data).toEqual(stored);
  });

  it('keeps fields this version does not know', () => {
    const session = { ...storedSession, future: { a: 1 } };
    session.messages = [{ ...storedSession.messages[0], futureField: 'kept' } as never];
    const out = normaliseSession(session, config) as unknown as Record<string, unknown>;
    expect(out.future).toEqual({ a: 1 });
    expect((out.messages as Record<string, unknown>[])[0].futureField).toBe('kept');
  });
});

describe('hostile messages', () => {
  it.each([
    ['null', null, undefined],
    ['a number', 5, { role: 'assistant', content: '5' }],
    ['a string', 'x', { role: 'assistant', content: 'x' }],
    ['content as an object', { id: 'a', role: 'user', content: { t: 1 } }, { content: '{"t":1}' }],
    ['an unknown role', { id: 'a', role: 'robot', content: 'x' }, { role: 'user' }],
    ['a numeric date', { id: 'a', date: 5, content: 'x' }, { date: '' }],
    ['citations [null]', { id: 'a', content: 'x', citations: [null] }, { content: 'x' }],
    [
      'a citation title that is an object',
      { id: 'a', content: 'x', citations: [{ url: 'u', title: {} }] },
      { citations: [{ url: 'u' }] },
    ],
    ['tools that are not a list', { id: 'a', content: 'x', tools: 'no' }, { content: 'x' }],
    [
      'a tool without a function',
      { id: 'a', content: 'x', tools: [null, { id: 't' }] },
      { tools: [{ id: 't', type: 'function', function: { name: '', arguments: '' } }] },
    ],
    [
      'parts of unknown kinds',
      { id: 'a', content: [null, 3, 'plain', { type: 'image_url' }, { type: 'text', text: 7 }] },
      {
        content: [
          { type: 'text', text: 'plain' },
          { type: 'text', text: '7' },
        ],
      },
    ],
    [
      'reasoning that is not text, timed in words',
      { id: 'a', content: 'x', reasoning: { steps: 1 }, reasoningMs: 'slow' },
      { content: 'x' },
    ],
    [
      'a streaming flag that is text',
      { id: 'a', content: 'x', streaming: 'yes', isError: 1 },
      { content: 'x' },
    ],
  ])('%s', (_name, value, expected) => {
    const message = normaliseMessage(value);
    if (expected === undefined) {
      expect(message).toBeUndefined();
      return;
    }
    expect(message).toMatchObject(expected);
    // What every view calls on a message must work on the result.
    expect(typeof messageText(message!)).toBe('string');
    expect(Array.isArray(messageImageUrls(message!))).toBe(true);
    expect(typeof message!.id).toBe('string');
    const record = message as unknown as Record<string, unknown>;
    for (const key of ['streaming', 'thinking', 'isError']) {
      if (key in record) expect(typeof record[key]).toBe('boolean');
    }
    if ('reasoning' in record) expect(typeof record.reasoning).toBe('string');
    if ('reasoningMs' in record) expect(Number.isFinite(record.reasoningMs)).toBe(true);
    for (const citation of message!.citations ?? []) {
      expect(typeof citation.url).toBe('string');
      if ('title' in citation) expect(typeof citation.title).toBe('string');
    }
  });
});

describe('hostile sessions', () => {
  it('keeps the readable part of an imported session with junk messages and no mask', () => {
    const session = normaliseSession(
      { id: 's', topic: { t: 1 }, messages: [null, 5, 'x'] },
      config,
    );
    expect(session).toBeDefined();
    expect(session!.topic).toEqual(expect.any(String));
    expect(session!.messages.map((m) => m.content)).toEqual(['5', 'x']);
    expect(session!.mask.modelConfig).toEqual(config);
    expect(session!.stat).toEqual({ tokenCount: 0, wordCount: 0, charCount: 0 });
  });

  it.each([
    ['a number', 5],
    ['null', null],
    ['a list', []],
  ])('drops a session that is %s', (_name, value) => {
    expect(normaliseSession(value, config)).toBeUndefined();
  });

  it('defaults wrong-typed settings of a mask and its model configuration', () => {
    const session = normaliseSession(
      {
        id: 's',
        messages: [],
        lastSummarizeIndex: -3,
        clearContextIndex: 'x',
        mask: { name: 3, plugin: [1, 'p'], modelConfig: { model: {}, temperature: 0.1 } },
      },
      config,
    )!;
    expect(session.lastSummarizeIndex).toBe(0);
    expect('clearContextIndex' in session).toBe(false);
    expect(session.mask.name).toEqual(expect.any(String));
    expect(session.mask.plugin).toEqual(['p']);
    expect(session.mask.modelConfig.model).toBe(config.model);
    expect(session.mask.modelConfig.temperature).toBe(0.1);
  });

  it('gives a store without a session list an empty one', () => {
    const data = normaliseChatData(
      { sessions: 'x', currentSessionIndex: 'y', lastInput: 4 },
      config,
    );
    expect(data).toEqual({ sessions: [], currentSessionIndex: 0, lastInput: '' });
  });
});

describe('replies cut off by the end of the program', () => {
  it('finish with their text kept and are marked interrupted', () => {
    const session = normaliseSession(
      {
        id: 's',
        messages: [
          { id: 'u', role: 'user', content: 'q' },
          { id: 'r', role: 'assistant', content: 'partial', streaming: true, thinking: true },
        ],
      },
      config,
    )!;
    finishInterruptedReplies([session]);
    expect(session.messages[1]).toMatchObject({
      content: 'partial',
      streaming: false,
      thinking: false,
      interrupted: true,
    });
    expect('interrupted' in session.messages[0]).toBe(false);
  });
});

describe('the record of deletions', () => {
  it('keeps the latest ids once each, within its limit, and forgets a reverted one', () => {
    let ids: string[] = [];
    for (let i = 0; i < 250; i++) ids = recordDeletion(ids, `s${i}`);
    ids = recordDeletion(ids, 's100');
    expect(ids).toHaveLength(200);
    expect(ids.at(-1)).toBe('s100');
    expect(ids.filter((id) => id === 's100')).toHaveLength(1);
    expect(ids).not.toContain('s0');
    expect(forgetDeletion(ids, 's100')).not.toContain('s100');
  });
});
