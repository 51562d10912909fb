import { afterEach, describe, expect, it, vi } from 'vitest';
import { generateStabilityImage, stabilityFields } from './stability-image';

afterEach(() => vi.restoreAllMocks());

describe('stabilityFields', () => {
  const base = {
    prompt: 'a fox',
    aspect_ratio: '16:9',
    output_format: 'png',
    style_preset: 'anime',
  };
  it.each([
    ['core sends its style', { ...base, model: 'core', seed: 7 }, { ...base, seed: '7' }],
    [
      'sd3 names its version and drops the style',
      { ...base, model: 'sd3', sd3Model: 'sd3-large', negative_prompt: 'blur' },
      {
        prompt: 'a fox',
        aspect_ratio: '16:9',
        output_format: 'png',
        model: 'sd3-large',
        negative_prompt: 'blur',
      },
    ],
    [
      'ultra leaves out empty fields',
      { ...base, model: 'ultra', negative_prompt: '' },
      { prompt: 'a fox', aspect_ratio: '16:9', output_format: 'png' },
    ],
  ])('%s', (_name, params, expected) => {
    expect(stabilityFields(params)).toEqual(expected);
  });
});

describe('generateStabilityImage', () => {
  it('posts the form to the model path with the key and answers a data URL', async () => {
    const fetch = vi
      .spyOn(globalThis, 'fetch')
      .mockResolvedValue(new Response(JSON.stringify({ image: 'QUJD', seed: 1 })));
    const url = await generateStabilityImage('https://sd.test/', ' key ', {
      model: 'core',
      prompt: 'a fox',
      output_format: 'webp',
    });
    expect(url).toBe('data:image/webp;base64,QUJD');
    const [target, init] = fetch.mock.calls[0];
    expect(target).toBe('https://sd.test/v2beta/stable-image/generate/core');
    const headers = init?.headers as Record<string, string>;
    expect(headers.Authorization).toBe('Bearer key');
    expect(headers['Content-Type']).toMatch(/^multipart\/form-data; boundary=/);
    expect(String(init?.body)).toContain('name="prompt"\r\n\r\na fox\r\n');
  });

  it.each([
    [400, '{"errors":["prompt: required"],"name":"bad_request"}', 'prompt: required'],
    [403, '{"message":"content moderation"}', 'content moderation'],
    [500, '', 'HTTP 500'],
  ])('fails on status %i with the service words', async (status, body, text) => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response(body || null, { status }));
    await expect(
      generateStabilityImage('https://sd.test', 'k', {
        model: 'ultra',
        prompt: 'x',
        output_format: 'png',
      }),
    ).rejects.toThrow(text);
  });
});
