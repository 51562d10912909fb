import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  COMPOSITE_SUFFIX,
  dataUrlToFile,
  editImageRequest,
  editPrompt,
  PRESERVATION_SUFFIX,
} from './image-edit';

const target = { baseUrl: 'https://svc.test/v1', authorization: 'Bearer t' };
const picture = (name = 'a.png', type = 'image/png') => new File(['px'], name, { type });

afterEach(() => vi.restoreAllMocks());

describe('editPrompt', () => {
  it.each([
    ['ghép hai ảnh này', COMPOSITE_SUFFIX],
    ['  merge these two  ', COMPOSITE_SUFFIX],
    ['đổi nền sang màu xanh', PRESERVATION_SUFFIX],
  ])('%j gets the matching rules', (prompt, suffix) => {
    expect(editPrompt(prompt)).toBe(prompt.trim() + suffix);
  });

  it('starts each rule on its own line', () => {
    expect(COMPOSITE_SUFFIX.split('\n- ')).toHaveLength(5);
    expect(PRESERVATION_SUFFIX.startsWith('\n\nYêu cầu bảo toàn nội dung:\n- Giữ nguyên')).toBe(
      true,
    );
  });
});

describe('editImageRequest outside the program', () => {
  it.each([
    [{ files: [], prompt: 'x', model: 'm' }, 'Thiếu ảnh đầu vào.'],
    [{ files: [null], file: null, prompt: 'x', model: 'm' }, 'Thiếu ảnh đầu vào.'],
    [{ file: picture(), prompt: '   ', model: 'm' }, 'Thiếu mô tả sửa ảnh.'],
    [{ file: picture(), prompt: 'x', model: '' }, 'Thiếu model ảnh.'],
  ])('refuses incomplete requests (%#)', async (params, text) => {
    await expect(editImageRequest(params, target)).rejects.toThrow(text);
  });

  it('posts a form with one field per picture and reads the answer', async () => {
    const fetch = vi.spyOn(globalThis, 'fetch').mockResolvedValue(
      new Response(
        JSON.stringify({
          data: [{ b64_json: 'QUJD', revised_prompt: 'r1' }, { url: 'https://x/y.png' }],
        }),
      ),
    );
    const noName = new File(['px'], '', { type: '' });
    const result = await editImageRequest(
      {
        files: [picture('cat.jpg', ''), noName],
        prompt: ' blend ',
        model: 'gpt-image-1',
        n: 0,
        format: 'webp',
      },
      target,
    );
    expect(result).toEqual([
      { url: 'data:image/webp;base64,QUJD', revisedPrompt: 'r1' },
      { url: 'https://x/y.png' },
    ]);
    const [url, init] = fetch.mock.calls[0];
    expect(url).toBe('/api/kivoapi/images/edits');
    expect(init?.headers).toEqual({ Authorization: 'Bearer t' });
    const form = init?.body as FormData;
    const images = form.getAll('image[]') as File[];
    expect(images.map((f) => f.name)).toEqual(['cat.jpg', 'image2.png']);
    expect(form.get('prompt')).toBe('blend' + COMPOSITE_SUFFIX);
    expect(
      Object.fromEntries(['n', 'size', 'quality', 'output_format'].map((k) => [k, form.get(k)])),
    ).toEqual({
      n: '1',
      size: 'auto',
      quality: 'low',
      output_format: 'webp',
    });
  });

  it.each([
    [402, '{"error":{"message":"no credit"}}', 'Sửa ảnh thất bại: no credit'],
    [400, '{"message":"bad size"}', 'Sửa ảnh thất bại: bad size'],
    [502, 'gateway down', 'Sửa ảnh thất bại: gateway down'],
    [500, '', 'Sửa ảnh thất bại: HTTP 500'],
    [200, '{"data":[]}', 'Sửa ảnh thất bại: server không trả về ảnh.'],
  ])('reports status %i as the service put it', async (status, body, text) => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response(body || null, { status }));
    await expect(
      editImageRequest({ file: picture(), prompt: 'x', model: 'm' }, target),
    ).rejects.toThrow(text);
  });
});

describe('dataUrlToFile', () => {
  it('decodes the picture with its type', async () => {
    const file = dataUrlToFile('data:image/jpeg;base64,QUJD', 'p.jpg')!;
    expect([file.name, file.type, await file.text()]).toEqual(['p.jpg', 'image/jpeg', 'ABC']);
    expect(dataUrlToFile('data:;base64,QUJD')!.type).toBe('image/png');
    expect(dataUrlToFile('data:;base64,QUJD')!.name).toBe('image.png');
  });

  it.each([['no comma at all'], ['data:image/png;base64,%%%']])('gives nothing for %j', (url) => {
    expect(dataUrlToFile(url)).toBeUndefined();
  });
});
