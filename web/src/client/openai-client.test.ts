import { afterEach, describe, expect, it, vi } from 'vitest';
import type { RequestMessage } from './api';
import { decodeBody, FakeHost } from './fake-host';
import { OpenAIClient, openaiBody } from './openai-client';
import { testContext } from './test-context';

const messages: RequestMessage[] = [
  { role: 'system', content: 'rules' },
  { role: 'user', content: 'hi' },
];

function config(model: string) {
  return {
    ...testContext().modelConfig,
    model,
    temperature: 0.5,
    top_p: 0.8,
    presence_penalty: 0.3,
    frequency_penalty: 0.2,
    max_tokens: 2000,
  };
}

describe('OpenAI request bodies', () => {
  it('sends reasoning models no system message, fixed sampling and a completion limit', async () => {
    const body = await openaiBody(
      messages,
      config('o3-mini'),
      { model: 'o3-mini', stream: true },
      '',
    );
    expect(body).toEqual({
      messages: [
        { role: 'developer', content: 'Formatting re-enabled' },
        { role: 'user', content: 'hi' },
      ],
      stream: true,
      model: 'o3-mini',
      temperature: 1,
      presence_penalty: 0,
      frequency_penalty: 0,
      top_p: 1,
      max_completion_tokens: 2000,
    });
  });

  it('keeps the configured penalties for GPT-5 but fixes its temperature', async () => {
    const body = await openaiBody(messages, config('gpt-5'), { model: 'gpt-5' }, '');
    expect(body).toMatchObject({
      temperature: 1,
      presence_penalty: 0.3,
      top_p: 0.8,
      max_completion_tokens: 2000,
    });
    expect(body).not.toHaveProperty('max_tokens');
    expect((body.messages as unknown[]).length).toBe(2);
  });

  it('gives image-capable models at least 4000 tokens', async () => {
    const body = await openaiBody(messages, config('gpt-4o'), { model: 'gpt-4o' }, '');
    expect(body).toMatchObject({ max_tokens: 4000, temperature: 0.5 });
  });

  it('asks DALL-E 3 for one image of the last message', async () => {
    const body = await openaiBody(
      messages,
      config('dall-e-3'),
      { model: 'dall-e-3', size: '1792x1024' },
      '',
    );
    expect(body).toEqual({
      model: 'dall-e-3',
      prompt: 'hi',
      response_format: 'b64_json',
      n: 1,
      size: '1792x1024',
      quality: 'standard',
      style: 'vivid',
    });
  });
});

describe('OpenAI answers', () => {
  it.each([
    [
      { error: { message: 'bad' } },
      '```\n{\n    "error": {\n        "message": "bad"\n    }\n}\n```',
    ],
    [
      { data: [{ url: 'https://img.test/a.png' }] },
      [{ type: 'image_url', image_url: { url: 'https://img.test/a.png' } }],
    ],
    [{ choices: [{ message: { content: 'text' } }] }, 'text'],
  ])('extracts %j', (response, expected) => {
    expect(new OpenAIClient(testContext()).extractMessage(response)).toEqual(expected);
  });
});

describe('OpenAI requests', () => {
  afterEach(() => {
    FakeHost.uninstall();
    vi.restoreAllMocks();
  });

  it('addresses an Azure deployment by the display name of its model row', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const host = new FakeHost(() => ({
      headers: { 'content-type': 'application/json' },
      chunks: ['{"choices":[{"message":{"content":"ok"}}]}'],
    })).install();
    const context = testContext({
      access: {
        useCustomConfig: true,
        azureUrl: 'https://res.example/openai',
        azureApiKey: 'az',
        azureApiVersion: '2024-01-01',
        azureComplete: true,
        visionModels: 'my-model',
      },
      models: [
        {
          name: 'my-model',
          displayName: 'my-deployment',
          available: true,
          sorted: 1,
          provider: { id: 'azure', providerName: 'Azure', providerType: 'azure', sorted: 1 },
        },
      ],
    });
    const text = await new Promise((resolve, reject) => {
      void new OpenAIClient(context).chat({
        messages,
        config: { model: 'my-model', providerName: 'Azure', stream: false },
        onFinish: resolve,
        onError: reject,
      });
    });
    expect(text).toBe('ok');
    expect(host.calls[0].url).toBe(
      'https://res.example/openai/deployments/my-deployment/chat/completions?api-version=2024-01-01',
    );
    // Listed as image-capable by the settings, so the vision limit applies.
    expect(decodeBody(host.calls[0])).toMatchObject({ model: 'my-model', max_tokens: 4000 });
  });
});
