import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAccessStore } from '../store/access';
import { useAppConfig } from '../store/config';
import type { ChatRequest } from './api';
import { decodeBody, delta, FakeHost, sse } from './fake-host';
import { KivoAPIClient, serviceMessages } from './kivoapi-client';
import { prettyModelName, reasoningEffort, serviceModelInfo } from './service-models';

let host: FakeHost;

beforeEach(() => {
  host = new FakeHost(() => ({ chunks: sse(delta({ content: 'ok' }), '[DONE]') })).install();
  useAccessStore.setState({ kivoapiToken: ' tok ', kivoapiUser: null, useCustomConfig: false });
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
  serviceModelInfo.clear();
});

function chat(overrides: Partial<ChatRequest> = {}): Promise<{ text: string; status?: number }> {
  return new Promise((resolve, reject) => {
    void new KivoAPIClient().chat({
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
    useAppConfig.setState({
      modelConfig: { ...useAppConfig.getState().modelConfig, temperature: 0.3, max_tokens: 999 },
    });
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
  it('refreshes the stored balance from usage', async () => {
    useAccessStore.setState({
      kivoapiUser: { id: 1, email: 'a@b.c', name: 'A', balance_micros: 0, balance_credits: 0 },
    });
    host.setScript(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: ['{"data":{"balance_micros":1500000,"cost_micros":250000}}'],
    }));
    expect(await new KivoAPIClient().usage()).toEqual({ used: 0.25, total: 1.5 });
    expect(useAccessStore.getState().kivoapiUser).toMatchObject({
      name: 'A',
      balance_micros: 1500000,
      balance_credits: 1.5,
      balance_vnd: 39000,
    });
  });

  it('answers zero and keeps the balance when usage fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const user = { id: 1, balance_credits: 7 };
    useAccessStore.setState({ kivoapiUser: user });
    host.setScript(() => ({ status: 500, headers: {}, chunks: ['oops'] }));
    expect(await new KivoAPIClient().usage()).toEqual({ used: 0, total: 0 });
    expect(useAccessStore.getState().kivoapiUser).toBe(user);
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
    const rows = await new KivoAPIClient().models();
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
    expect(await new KivoAPIClient().imageModels()).toEqual([]);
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
