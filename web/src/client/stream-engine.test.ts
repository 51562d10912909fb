import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import Locale from '../locales';
import type { ChatRequest, ToolCallInfo } from './api';
import { decodeBody, delta, FakeHost, sse, type ScriptedExchange } from './fake-host';
import { appendToolRound, parseChunk } from './openai-compatible';
import {
  runChatStream,
  runThinkingChatStream,
  TOOL_LIMIT_TEXT,
  type FunctionTable,
  type ToolDefinition,
} from './stream-engine';

interface Outcome {
  text: string;
  status?: number;
  updates: string[];
  thinking: boolean[];
  reasoning: string;
  errors: string[];
  before: ToolCallInfo[];
  after: ToolCallInfo[];
  citations: unknown[][];
  statuses: unknown[];
}

function start(
  options: {
    tools?: ToolDefinition[];
    functions?: FunctionTable;
    controller?: AbortController;
    plain?: boolean;
  } = {},
) {
  const outcome: Outcome = {
    text: '',
    updates: [],
    thinking: [],
    reasoning: '',
    errors: [],
    before: [],
    after: [],
    citations: [],
    statuses: [],
  };
  let resolveFinish!: () => void;
  const finished = new Promise<void>((r) => (resolveFinish = r));
  const request: ChatRequest = {
    messages: [{ role: 'user', content: 'hi' }],
    config: { model: 'm', stream: true },
    onUpdate: (text) => outcome.updates.push(text),
    onThinking: (flag) => outcome.thinking.push(flag),
    onReasoning: (text) => (outcome.reasoning = text),
    onFinish: (text, response) => {
      outcome.text = text as string;
      outcome.status = response?.status;
      resolveFinish();
    },
    onError: (error) => {
      outcome.errors.push(error.message);
      resolveFinish();
    },
    onBeforeTool: (call) => outcome.before.push(call),
    onAfterTool: (call) => outcome.after.push(call),
    onCitations: (list) => outcome.citations.push(list),
    onStatus: (status) => outcome.statuses.push(status),
  };
  const common = {
    url: 'http://service.test/v1/chat/completions',
    body: { model: 'm', messages: [{ role: 'user', content: 'hi' }], stream: true },
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    tools: options.tools ?? [],
    functions: options.functions ?? {},
    controller: options.controller ?? new AbortController(),
    appendToolRound,
    request,
  };
  if (options.plain) {
    runChatStream({
      ...common,
      parseChunk: (data) => (JSON.parse(data) as { text?: string }).text,
    });
  } else {
    runThinkingChatStream({ ...common, parseChunk });
  }
  // The reveal reports an empty answer one frame after the finish.
  const settled = finished.then(() => new Promise((r) => setTimeout(r, 60)));
  return { outcome, finished, settled };
}

let host: FakeHost;
const script = (fn: (index: number) => ScriptedExchange) => host.setScript((_args, i) => fn(i));

beforeEach(() => {
  host = new FakeHost(() => ({ chunks: sse('[DONE]') })).install();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('one streamed answer', () => {
  it('reveals the text, asks for an event stream and sends no empty tool list', async () => {
    script(() => ({
      chunks: sse(delta({ content: 'Hel' }), delta({ content: 'lo' }), '[DONE]'),
      chunkDelayMs: 40,
    }));
    const { outcome, settled } = start();
    await settled;
    expect(outcome.text).toBe('Hello');
    expect(outcome.status).toBe(200);
    expect(outcome.errors).toEqual([]);
    expect(outcome.updates.at(-1)).toBe('Hello');
    expect(host.calls[0].headers['accept']).toBe('application/json, text/event-stream');
    expect(decodeBody(host.calls[0])).not.toHaveProperty('tools');
  });

  it('moves one sixtieth of the waiting text per frame', async () => {
    script(() => ({ chunks: sse(delta({ content: 'x'.repeat(600) })), open: true }));
    const controller = new AbortController();
    const { outcome } = start({ controller });
    await vi.waitFor(() => expect(host.calls.length).toBe(1));
    await new Promise((r) => setTimeout(r, 30));
    vi.useFakeTimers({ toFake: ['requestAnimationFrame'] });
    outcome.updates.length = 0;
    vi.advanceTimersToNextFrame();
    vi.advanceTimersToNextFrame();
    const revealed = outcome.updates.map((t) => t.length);
    expect(revealed[1] - revealed[0]).toBe(Math.round((600 - revealed[0]) / 60));
    controller.abort();
    vi.advanceTimersToNextFrame();
    expect(outcome.text).toHaveLength(600);
  });

  it('logs unparsable data and goes on', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    script(() => ({ chunks: sse('{broken', delta({ content: 'ok' }), '[DONE]') }));
    const { outcome, settled } = start();
    await settled;
    expect(outcome.text).toBe('ok');
    expect(error).toHaveBeenCalledWith('[Request] parse error', '{broken');
  });

  it('reads plain streams through their own chunk parser', async () => {
    script(() => ({ chunks: sse('{"text":"a"}', '{"text":"b"}') }));
    const { outcome, settled } = start({ plain: true });
    await settled;
    expect(outcome.text).toBe('ab');
  });
});

describe('reasoning', () => {
  it.each([
    [
      'think tags hide what is around and inside them',
      [
        delta({ content: 'pre<think>inner' }),
        delta({ content: 'more' }),
        delta({ content: 'x</think>answer' }),
      ],
      'answer',
      'innermorex',
    ],
    [
      'reasoning after visible text is followed by a blank line',
      [delta({ content: 'A' }), delta({ reasoning_content: 'hmm' }), delta({ content: 'B' })],
      'A\n\nB',
      'hmm',
    ],
    [
      'reasoning before any visible text adds no separator',
      [
        delta({ reasoning_content: 'hm' }),
        delta({ reasoning_content: 'm' }),
        delta({ content: 'B' }),
      ],
      'B',
      'hmm',
    ],
    [
      'a delta with both keeps only the reasoning',
      [delta({ reasoning_content: 'r', content: 'dropped' }), delta({ content: 'kept' })],
      'kept',
      'r',
    ],
    [
      'a closing tag without an opening one ends reasoning that began with the answer',
      [delta({ content: 'plan</think>' }), delta({ content: 'done' })],
      'done',
      'plan',
    ],
  ])('%s', async (_name, data, expected, reasoning) => {
    script(() => ({ chunks: sse(...data, '[DONE]') }));
    const { outcome, settled } = start();
    await settled;
    expect(outcome.text).toBe(expected);
    expect(outcome.reasoning).toBe(reasoning);
    expect(outcome.thinking.at(-1)).toBe(false);
  });

  it('finishes a reasoning-only answer empty but without the empty-response error', async () => {
    script(() => ({ chunks: sse(delta({ reasoning_content: 'only thoughts' }), '[DONE]') }));
    const { outcome, settled } = start();
    await settled;
    expect(outcome.text).toBe('');
    expect(outcome.errors).toEqual([]);
  });

  it('reports an answer with nothing at all as empty', async () => {
    const { outcome, settled } = start();
    await settled;
    expect(outcome.text).toBe('');
    expect(outcome.errors).toEqual(['empty response from server']);
  });
});

describe('answers that are not event streams', () => {
  it.each([
    [
      '401',
      { status: 401, headers: {}, chunks: ['{"error":"x"}'] },
      `\n\n${Locale.Error.Unauthorized}`,
    ],
    [
      'an error with a JSON body',
      {
        status: 500,
        headers: { 'content-type': 'application/json' },
        chunks: ['{"error":"quota"}'],
      },
      '\n\n```json\n{\n  "error": "quota"\n}\n```',
    ],
    [
      'an error with a text body',
      { status: 502, headers: {}, chunks: ['bad gateway'] },
      '\n\nbad gateway',
    ],
    [
      'a text/plain answer',
      { headers: { 'content-type': 'text/plain' }, chunks: ['plain words'] },
      'plain words',
    ],
  ])('%s becomes the answer, not an error report', async (_name, exchange, expected) => {
    script(() => exchange);
    const { outcome, settled } = start();
    await settled;
    expect(outcome.text).toBe(expected);
    expect(outcome.errors).toEqual([]);
  });

  it('passes a transport failure to onError without retrying', async () => {
    FakeHost.uninstall();
    const pageFetch = vi.fn(async () => {
      throw new TypeError('network down');
    });
    vi.stubGlobal('fetch', pageFetch);
    const { outcome, settled } = start();
    await settled;
    vi.unstubAllGlobals();
    expect(outcome.errors).toEqual(['network down']);
    await new Promise((r) => setTimeout(r, 1100));
    expect(pageFetch).toHaveBeenCalledTimes(1);
  });
});

describe('service side channels', () => {
  it('hands citations and search status over without showing them', async () => {
    const citations = [{ url: 'https://a.test', title: 'A' }];
    script(() => ({
      chunks: sse(
        JSON.stringify({ object: 'kivoapi.status', phase: 'searching', query: 'q' }),
        JSON.stringify({ object: 'kivoapi.citations', citations }),
        delta({ content: 'found' }),
        '[DONE]',
      ),
    }));
    const { outcome, settled } = start();
    await settled;
    expect(outcome.statuses).toEqual([{ phase: 'searching', query: 'q' }]);
    expect(outcome.citations).toEqual([citations]);
    expect(outcome.text).toBe('found');
  });

  it.each([
    ['a null entry', [null], []],
    [
      'a title that is an object',
      [{ url: 'https://a.test', title: { t: 1 } }],
      [{ url: 'https://a.test' }],
    ],
    ['entries without an address', [{ title: 'x' }, { url: 5 }, 7], []],
    [
      'a mix',
      [null, { url: 'https://b.test', title: 'B' }],
      [{ url: 'https://b.test', title: 'B' }],
    ],
  ])('passes on only well-formed citations: %s', async (_name, sent, expected) => {
    script(() => ({
      chunks: sse(
        JSON.stringify({ object: 'kivoapi.citations', citations: sent }),
        JSON.stringify({ object: 'kivoapi.status', phase: { p: 1 }, query: 'q' }),
        delta({ content: 'ok' }),
        '[DONE]',
      ),
    }));
    const { outcome, settled } = start();
    await settled;
    expect(outcome.citations).toEqual(expected.length > 0 ? [expected] : []);
    expect(outcome.statuses).toEqual([]);
    expect(outcome.text).toBe('ok');
  });
});

const weatherTool: ToolDefinition = {
  type: 'function',
  function: { name: 'weather', parameters: { type: 'object' } },
};

function toolCallRound(args: string[]): string[] {
  return sse(
    delta({
      tool_calls: [{ index: 0, id: 'c1', type: 'function', function: { name: 'weather' } }],
    }),
    ...args.map((a) => delta({ tool_calls: [{ index: 0, function: { arguments: a } }] })),
    '[DONE]',
  );
}

describe('tool rounds', () => {
  it('runs the called tools and sends their results in the next round', async () => {
    script((i) => ({
      chunks:
        i === 0
          ? toolCallRound(['{"city":', '"Hà Nội"}'])
          : sse(delta({ content: 'Sunny' }), '[DONE]'),
    }));
    const weather = vi.fn(async () => ({ content: '30°C' }));
    const { outcome, settled } = start({ tools: [weatherTool], functions: { weather } });
    await settled;

    expect(weather).toHaveBeenCalledWith({ city: 'Hà Nội' });
    expect(outcome.text).toBe('Sunny');
    expect(outcome.before[0].function?.arguments).toBe('{"city":"Hà Nội"}');
    expect(outcome.after[0]).toMatchObject({ id: 'c1', content: '30°C', isError: false });
    const second = decodeBody(host.calls[1]) as { messages: unknown[]; tools: unknown[] };
    expect(second.tools).toEqual([weatherTool]);
    expect(second.messages.slice(1)).toEqual([
      {
        role: 'assistant',
        tool_calls: [
          {
            id: 'c1',
            index: 0,
            type: 'function',
            function: { name: 'weather', arguments: '{"city":"Hà Nội"}' },
          },
        ],
      },
      { name: 'weather', role: 'tool', content: '30°C', tool_call_id: 'c1' },
    ]);
  });

  it.each([
    ['an error status', async () => ({ status: 404, data: { error: 'nope' } }), '{"error":"nope"}'],
    [
      'a thrown error',
      async () => {
        throw new Error('boom');
      },
      'Error: boom',
    ],
  ])('reports a tool failing with %s to the model and goes on', async (_name, fn, content) => {
    script((i) => ({
      chunks: i === 0 ? toolCallRound(['{}']) : sse(delta({ content: 'ok' }), '[DONE]'),
    }));
    const { outcome, settled } = start({ functions: { weather: fn } });
    await settled;
    expect(outcome.after[0]).toMatchObject({ content, isError: true, errorMsg: content });
    const second = decodeBody(host.calls[1]) as { messages: { content: string }[] };
    expect(second.messages.at(-1)!.content).toBe(content);
    expect(outcome.text).toBe('ok');
  });

  it('stops after six rounds with the limit text', async () => {
    script(() => ({ chunks: [...sse(delta({ content: 'step ' })), ...toolCallRound(['{}'])] }));
    const weather = vi.fn(async () => ({ content: 'again' }));
    const { outcome, settled } = start({ functions: { weather } });
    await settled;
    expect(host.calls).toHaveLength(7);
    expect(weather).toHaveBeenCalledTimes(6);
    expect(outcome.text.endsWith('\n\n' + TOOL_LIMIT_TEXT)).toBe(true);
    expect(outcome.text.startsWith('step step step')).toBe(true);
  });
});

describe('stopping', () => {
  it('keeps the partial text as the final answer', async () => {
    script(() => ({ chunks: sse(delta({ content: 'partial' })), open: true }));
    const controller = new AbortController();
    const { outcome, settled } = start({ controller });
    await vi.waitFor(() => expect(outcome.updates.length).toBeGreaterThan(0));
    controller.abort();
    await settled;
    expect(outcome.text).toBe('partial');
    expect(outcome.errors).toEqual([]);
  });

  it('runs no pending tools after a stop', async () => {
    script(() => ({ chunks: toolCallRound(['{}']).slice(0, 2), open: true }));
    const controller = new AbortController();
    const weather = vi.fn(async () => ({ content: 'x' }));
    const { outcome, settled } = start({ controller, functions: { weather } });
    await vi.waitFor(() => expect(host.calls.length).toBe(1));
    await new Promise((r) => setTimeout(r, 30));
    controller.abort();
    await settled;
    expect(weather).not.toHaveBeenCalled();
    expect(outcome.errors).toEqual(['empty response from server']);
  });
});
