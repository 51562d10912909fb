import { describe, expect, it } from 'vitest';
import { defaultModelConfig } from '../store/model-config';
import type { RequestMessage } from './api';
import { OpenAIClient, openaiBody } from './openai-client';

const messages: RequestMessage[] = [
  { role: 'system', content: 'rules' },
  { role: 'user', content: 'hi' },
];

function config(model: string) {
  return {
    ...defaultModelConfig(),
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
    const body = await openaiBody(messages, config('o3-mini'), { model: 'o3-mini', stream: true });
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
    const body = await openaiBody(messages, config('gpt-5'), { model: 'gpt-5' });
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
    const body = await openaiBody(messages, config('gpt-4o'), { model: 'gpt-4o' });
    expect(body).toMatchObject({ max_tokens: 4000, temperature: 0.5 });
  });

  it('asks DALL-E 3 for one image of the last message', async () => {
    const body = await openaiBody(messages, config('dall-e-3'), {
      model: 'dall-e-3',
      size: '1792x1024',
    });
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
    expect(new OpenAIClient().extractMessage(response)).toEqual(expected);
  });
});
