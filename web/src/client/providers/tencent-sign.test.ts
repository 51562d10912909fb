import { createHash, createHmac } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { capitaliseKey, capitaliseKeys } from './tencent';
import { tencentSignedHeaders } from './tencent-sign';

// The signature as Tencent Cloud documents it, computed with Node's own primitives.
function referenceSignature(host: string, body: string, secretKey: string, timestamp: number) {
  const date = new Date(timestamp * 1000).toISOString().slice(0, 10);
  const sha = (text: string) => createHash('sha256').update(text).digest('hex');
  const hmac = (key: string | Buffer, text: string) =>
    createHmac('sha256', key).update(text).digest();
  const canonical = `POST\n/\n\ncontent-type:application/json\nhost:${host}\n\ncontent-type;host\n${sha(body)}`;
  const toSign = `TC3-HMAC-SHA256\n${timestamp}\n${date}/hunyuan/tc3_request\n${sha(canonical)}`;
  const key = hmac(hmac(hmac('TC3' + secretKey, date), 'hunyuan'), 'tc3_request');
  return createHmac('sha256', key).update(toSign).digest('hex');
}

describe('Tencent request signature', () => {
  it.each([
    ['{"Model":"hunyuan-lite","Stream":true}', 1700000000],
    ['{"Messages":[{"Role":"user","Content":"Xin chào"}]}', 1735689599],
  ])('signs %s at %i as Tencent Cloud computes it', async (body, timestamp) => {
    const headers = await tencentSignedHeaders(
      'https://hunyuan.tencentcloudapi.com',
      body,
      { secretId: 'AKIDexample', secretKey: 'secret' },
      timestamp,
    );
    const date = new Date(timestamp * 1000).toISOString().slice(0, 10);
    const signature = referenceSignature('hunyuan.tencentcloudapi.com', body, 'secret', timestamp);
    expect(headers).toEqual({
      'Content-Type': 'application/json',
      Authorization: `TC3-HMAC-SHA256 Credential=AKIDexample/${date}/hunyuan/tc3_request, SignedHeaders=content-type;host, Signature=${signature}`,
      'X-TC-Action': 'ChatCompletions',
      'X-TC-Version': '2023-09-01',
      'X-TC-Timestamp': String(timestamp),
    });
  });
});

describe('Tencent key style', () => {
  it.each([
    ['top_p', 'TopP'],
    ['messages', 'Messages'],
    ['image_url', 'ImageUrl'],
    ['Content', 'Content'],
  ])('writes %s as %s', (key, expected) => {
    expect(capitaliseKey(key)).toBe(expected);
  });

  it('rewrites keys at every depth and leaves values alone', () => {
    expect(
      capitaliseKeys({
        messages: [{ role: 'user', content: [{ type: 'image_url', image_url: { url: 'a_b' } }] }],
      }),
    ).toEqual({
      Messages: [{ Role: 'user', Content: [{ Type: 'image_url', ImageUrl: { Url: 'a_b' } }] }],
    });
  });
});
