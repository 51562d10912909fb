import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatRequest } from './api';
import { decodeBody, delta, FakeHost, sse } from './fake-host';
import { KivoAPIClient, serviceMessages } from './kivoapi-client';
import type { RequestContext } from './request-context';
import { prettyModelName, reasoningEffort, serviceModelInfo } from './service-models';
import { testContext } from './test-context';

let host: FakeHost;
let context: RequestContext;

beforeEach(() => {
  host = new FakeHost(() => ({ chunks: sse(delta({ content: 'ok' }), '[DONE]') })).install();
  context = testContext({ access: { kivoapiToken: ' tok ' } });
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
  serviceModelInfo.clear();
});

function chat(overrides: Partial<ChatRequest> = {}): Promise<{ text: string; status?: number }> {
  return new Promise((resolve, reject) => {
    void new KivoAPIClient(context).chat({
      messages: [{ role: 'user', content: 'hi' }],
      config: { model: 'claude-haiku-5-5', stream: true },
      onFinish: (text, response) => resolve({ text: text as string, status: response?.status }),
      onError: reject,
      ...overrides,
    });
  });
}

describe('service chat requests', () => {
  it('sends the service body with its tools to the service URL', async () => {
    context.modelConfig = { ...context.modelConfig, temperature: 0.3, max_tokens: 999 };
    await chat();
    const call = host.calls[0];
    expect(call.url).toBe('http://service.test/v1/chat/completions');
    expect(call.headers['authorization']).toBe('Bearer tok');
    const body = decodeBody(call) as Record<string, unknown>;
    expect(body).toMatchObject({ model: 'claude-haiku-5-5', stream: true, top_p: 1 });
    expect(body).not.toHaveProperty('max_tokens');
    const tools = body.tools as { type: string; function?: { name: string } }[];
    expect(tools.map((t) => t.function?.name ?? t.type)).toEqual([
      'create_office_document',
      'web_search',
    ]);
  });

  it('offers the plug-in tools of the context before its own', async () => {
    context.pluginTools = [{ type: 'function', function: { name: 'lookup' } }];
    context.pluginFunctions = { lookup: async () => ({ content: 'found' }) };
    await chat();
    const body = decodeBody(host.calls[0]) as {
      tools: { type: string; function?: { name: string } }[];
    };
    expect(body.tools.map((t) => t.function?.name ?? t.type)).toEqual([
      'lookup',
      'create_office_document',
      'web_search',
    ]);
  });

  it('reads a non-streamed answer from the first choice', async () => {
    host.setScript(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: ['{"choices":[{"message":{"content":"Short Title"}}]}'],
    }));
    const result = await chat({ config: { model: 'm', stream: false } });
    expect(result).toEqual({ text: 'Short Title', status: 200 });
    expect(decodeBody(host.calls[0])).not.toHaveProperty('tools');
  });

  it('drops replies before the first user message and quoted lines of replies', () => {
    expect(
      serviceMessages([
        { role: 'assistant', content: 'greeting' },
        { role: 'system', content: 'rules' },
        { role: 'user', content: [{ type: 'text', text: 'q' }] },
        { role: 'assistant', content: '> searching…\n\nAnswer\n  \nmore ' },
      ]),
    ).toEqual([
      { role: 'system', content: 'rules' },
      { role: 'user', content: [{ type: 'text', text: 'q' }] },
      { role: 'assistant', content: 'Answer\nmore' },
    ]);
  });
});

describe('reasoning_effort', () => {
  it.each([
    ['auto without a model entry', { effort: 'auto' }, undefined, 'medium'],
    ['auto with the model default', { effort: 'auto' }, { default_level: 'high' }, 'high'],
    ['the default inside effort', {}, { effort: { default: 'low' } }, 'low'],
    ['a chosen level in capitals', { effort: 'HIGH' }, { default_level: 'low' }, 'high'],
    ['the older field name', { reasoning_effort: 'max' }, undefined, 'max'],
    ['an unknown default', { effort: 'auto' }, { default_level: 'extreme' }, 'medium'],
  ])('%s', (_name, config, entry, expected) => {
    const info = new Map(entry ? [['m', entry]] : []);
    expect(reasoningEffort(config, 'm', info)).toBe(expected);
  });
});

describe('account operations', () => {
  it.each([
    ['worked out from the credits', '', 39000],
    ['as the service gives it', ',"balance_vnd":40000', 40000],
  ])('reports usage with the balance, its đồng %s', async (_, vnd, expectedVnd) => {
    host.setScript(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: [`{"data":{"balance_micros":1500000,"cost_micros":250000${vnd}}}`],
    }));
    expect(await new KivoAPIClient(context).usage()).toEqual({
      used: 0.25,
      total: 1.5,
      balance: { micros: 1500000, credits: 1.5, vnd: expectedVnd },
    });
    expect(host.calls[0].headers['authorization']).toBe('Bearer tok');
  });

  it('answers zero and no balance when usage fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.setScript(() => ({ status: 500, headers: {}, chunks: ['oops'] }));
    expect(await new KivoAPIClient(context).usage()).toEqual({ used: 0, total: 0 });
  });

  it('turns the model list into rows and remembers each entry', async () => {
    host.setScript(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: [
        JSON.stringify({
          data: [
            { id: 'deepseek-v3', default_level: 'low' },
            { display_name: 'no id' },
            { id: 'claude-haiku-5-5', display_name: 'Claude Haiku' },
          ],
        }),
      ],
    }));
    const rows = await new KivoAPIClient(context).models();
    expect(rows.map((r) => [r.name, r.displayName, r.sorted, r.provider?.id])).toEqual([
      ['deepseek-v3', 'Deepseek V3', 1000, 'kivoapi'],
      ['claude-haiku-5-5', 'Claude Haiku', 1001, 'kivoapi'],
    ]);
    expect(serviceModelInfo.get('deepseek-v3')).toEqual({
      id: 'deepseek-v3',
      default_level: 'low',
    });
    expect(host.calls[0].url).toBe('http://service.test/v1/models');
  });

  it('gives an empty list when the service refuses', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    host.setScript(() => ({ status: 401, headers: {}, chunks: ['no'] }));
    expect(await new KivoAPIClient(context).imageModels()).toEqual([]);
    expect(error).toHaveBeenCalledWith('[KivoAPI] list image models failed', 401);
  });
});

describe('prettyModelName', () => {
  it.each([
    ['deepseek-v3', 'Deepseek V3'],
    ['gpt--4o-mini', 'Gpt 4o Mini'],
    ['qwen-V2-chat', 'Qwen V2 Chat'],
    ['claude', 'Claude'],
  ])('%s → %s', (id, expected) => {
    expect(prettyModelName(id)).toBe(expected);
  });
});
