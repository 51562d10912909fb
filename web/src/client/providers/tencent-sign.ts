// Tencent Cloud's request signature (TC3-HMAC-SHA256): the secret key never travels, only an
// HMAC of the request under a key derived from it for the day and the service.

export const HUNYUAN_SERVICE = 'hunyuan';
export const HUNYUAN_ACTION = 'ChatCompletions';
export const HUNYUAN_VERSION = '2023-09-01';
const ALGORITHM = 'TC3-HMAC-SHA256';
const CONTENT_TYPE = 'application/json';

const encoder = new TextEncoder();

function hex(bytes: ArrayBuffer): string {
  return Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function sha256Hex(text: string): Promise<string> {
  return hex(await crypto.subtle.digest('SHA-256', encoder.encode(text)));
}

async function hmac(
  key: ArrayBuffer | Uint8Array<ArrayBuffer>,
  text: string,
): Promise<ArrayBuffer> {
  const cryptoKey = await crypto.subtle.importKey(
    'raw',
    key,
    { name: 'HMAC', hash: 'SHA-256' },
    false,
    ['sign'],
  );
  return crypto.subtle.sign('HMAC', cryptoKey, encoder.encode(text));
}

export interface TencentCredentials {
  secretId: string;
  secretKey: string;
}

/** The headers that sign a JSON POST of `body` to `url` at `timestampSeconds`. */
export async function tencentSignedHeaders(
  url: string,
  body: string,
  credentials: TencentCredentials,
  timestampSeconds: number,
): Promise<Record<string, string>> {
  const { host, pathname } = new URL(url);
  const date = new Date(timestampSeconds * 1000).toISOString().slice(0, 10);
  const canonicalRequest = [
    'POST',
    pathname || '/',
    '',
    `content-type:${CONTENT_TYPE}\nhost:${host}\n`,
    'content-type;host',
    await sha256Hex(body),
  ].join('\n');
  const scope = `${date}/${HUNYUAN_SERVICE}/tc3_request`;
  const stringToSign = [
    ALGORITHM,
    String(timestampSeconds),
    scope,
    await sha256Hex(canonicalRequest),
  ].join('\n');
  const dateKey = await hmac(encoder.encode('TC3' + credentials.secretKey), date);
  const serviceKey = await hmac(dateKey, HUNYUAN_SERVICE);
  const signingKey = await hmac(serviceKey, 'tc3_request');
  const signature = hex(await hmac(signingKey, stringToSign));
  return {
    'Content-Type': CONTENT_TYPE,
    Authorization: `${ALGORITHM} Credential=${credentials.secretId}/${scope}, SignedHeaders=content-type;host, Signature=${signature}`,
    'X-TC-Action': HUNYUAN_ACTION,
    'X-TC-Version': HUNYUAN_VERSION,
    'X-TC-Timestamp': String(timestampSeconds),
  };
}
