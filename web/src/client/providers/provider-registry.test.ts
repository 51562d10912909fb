import { afterEach, describe, expect, it, vi } from 'vitest';
import { ClientApi, clientKindForProvider } from '../api';
import { FakeHost } from '../fake-host';
import '../register-clients';
import { ServiceProvider, type ClientKind } from '../providers';
import { testContext } from '../test-context';
import { QwenClient } from './alibaba';
import { ClaudeClient } from './anthropic';
import { ErnieClient } from './baidu';
import { ChatGLMClient } from './chatglm';
import { CompletionsClient } from './completions-family';
import { GeminiProClient } from './google';
import { SparkClient } from './iflytek';
import { HunyuanClient } from './tencent';

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

const kinds: [string, ClientKind, abstract new (...args: never[]) => unknown][] = [
  ['Google', 'GeminiPro', GeminiProClient],
  ['Anthropic', 'Claude', ClaudeClient],
  ['Baidu', 'Ernie', ErnieClient],
  ['ByteDance', 'Doubao', CompletionsClient],
  ['Alibaba', 'Qwen', QwenClient],
  ['Tencent', 'Hunyuan', HunyuanClient],
  ['Moonshot', 'Moonshot', CompletionsClient],
  ['Iflytek', 'Iflytek', SparkClient],
  ['DeepSeek', 'DeepSeek', CompletionsClient],
  ['XAI', 'XAI', CompletionsClient],
  ['ChatGLM', 'ChatGLM', ChatGLMClient],
  ['SiliconFlow', 'SiliconFlow', CompletionsClient],
  ['302.AI', '302.AI', CompletionsClient],
];

describe('the provider clients in the registry', () => {
  it.each(kinds)('%s is served by the %s client once the switch is off', (provider, kind, type) => {
    expect(clientKindForProvider(provider, false)).toBe(kind);
    expect(clientKindForProvider(provider, true)).toBe(ServiceProvider.KivoAPI);
    expect(new ClientApi(kind, testContext()).llm).toBeInstanceOf(type);
  });

  it.each(kinds)('%s offers no speech and, but for Google, empty usage', async (_p, kind) => {
    const llm = new ClientApi(kind, testContext()).llm;
    await expect(llm.speech({ model: 'tts', input: 'x', voice: 'v' })).rejects.toThrow(
      'Method not implemented.',
    );
    if (kind === 'GeminiPro') await expect(llm.usage()).rejects.toThrow('Method not implemented.');
    else await expect(llm.usage()).resolves.toEqual({ used: 0, total: 0 });
  });
});

describe('model lists', () => {
  it.each([
    [
      'SiliconFlow',
      'https://api.siliconflow.cn/v1/models?&sub_type=chat',
      { id: 'siliconflow', providerName: 'SiliconFlow', providerType: 'siliconflow', sorted: 14 },
    ],
    [
      '302.AI',
      'https://api.302.ai/v1/models?llm=1',
      { id: 'ai302', providerName: '302.AI', providerType: 'ai302', sorted: 15 },
    ],
  ] as const)('%s lists the provider models in its order', async (kind, url, provider) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const host = new FakeHost(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: [JSON.stringify({ object: 'list', data: [{ id: 'a/b' }, { id: 'c' }] })],
    })).install();
    const rows = await new ClientApi(kind, testContext()).llm.models();
    expect(host.calls[0]).toMatchObject({ method: 'GET', url });
    expect(rows).toEqual([
      { name: 'a/b', available: true, sorted: 1000, provider },
      { name: 'c', available: true, sorted: 1001, provider },
    ]);
  });

  it('gives no rows for an answer without data, and none for providers without a list', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const host = new FakeHost(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: [JSON.stringify({ error: 'nope' })],
    })).install();
    expect(await new ClientApi('SiliconFlow', testContext()).llm.models()).toEqual([]);
    expect(await new ClientApi('DeepSeek', testContext()).llm.models()).toEqual([]);
    expect(host.calls).toHaveLength(1);
  });
});
