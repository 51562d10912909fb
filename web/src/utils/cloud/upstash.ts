import { proxiedUrl, UPSTASH_PROXY_PATH } from './proxy-url';
import { splitIntoChunks } from './upstash-chunks';
import { REMOTE_FOLDER, type SyncClient } from './types';

export interface UpstashSettings {
  endpoint: string;
  /** The backup name: the prefix of the keys that hold the copy. */
  username: string;
  apiKey: string;
}

export const chunkCountKey = (name: string) => `${name}-chunk-count`;
export const chunkKey = (name: string, index: number) => `${name}-chunk-${index}`;

/** The name the copy is kept under: the configured one, else the default folder name. */
export function upstashBackupName(settings: UpstashSettings): string {
  return settings.username || REMOTE_FOLDER;
}

export function createUpstashClient(settings: UpstashSettings, proxyBase: string): SyncClient {
  const url = (command: 'get' | 'set', key: string) =>
    proxiedUrl({
      proxyBase,
      proxyPath: UPSTASH_PROXY_PATH,
      // A name holding "/" or "?" must stay one key, not become more path or a query.
      subPath: `${command}/${encodeURIComponent(key)}/`,
      endpoint: settings.endpoint,
    });
  const headers = () => ({ Authorization: `Bearer ${settings.apiKey}` });

  async function readKey(key: string): Promise<unknown> {
    const response = await fetch(url('get', key), { method: 'GET', headers: headers() });
    console.log(`[Upstash] get key = ${key}`, response.status, response.statusText);
    // An error answer has no result; reading it as "no copy" would overwrite the real one.
    if (!response.ok) throw new Error(`[Upstash] get ${key} failed: ${response.status}`);
    const answer = (await response.json()) as { result?: unknown } | null;
    return answer?.result ?? null;
  }

  async function writeKey(key: string, value: string): Promise<boolean> {
    const response = await fetch(url('set', key), {
      method: 'POST',
      headers: headers(),
      body: value,
    });
    console.log(`[Upstash] set key = ${key}`, response.status, response.statusText);
    return response.ok;
  }

  return {
    async check() {
      try {
        const key = upstashBackupName(settings);
        const response = await fetch(url('get', key), { method: 'GET', headers: headers() });
        console.log('[Upstash] check', response.status, response.statusText);
        return response.status === 200;
      } catch (error) {
        console.error('[Upstash] failed to check', error);
        return false;
      }
    },

    async get(name) {
      const count = Number(await readKey(chunkCountKey(name)));
      if (!Number.isInteger(count) || count < 0) return undefined;
      const chunks = await Promise.all(
        Array.from({ length: count }, (_, index) => readKey(chunkKey(name, index))),
      );
      console.log('[Upstash] get full chunks');
      return chunks
        .map((chunk, index) => {
          if (typeof chunk !== 'string') throw new Error(`[Upstash] chunk ${index} is missing`);
          return chunk;
        })
        .join('');
    },

    // One after another with the count last: a reader that sees the new count finds every
    // new chunk. After a refused chunk the count is not written, so the failure shows.
    async set(name, text) {
      const chunks = splitIntoChunks(text);
      for (const [index, chunk] of chunks.entries()) {
        if (!(await writeKey(chunkKey(name, index), chunk))) return false;
      }
      return writeKey(chunkCountKey(name), String(chunks.length));
    },
  };
}
