import { describe, expect, it, vi, afterEach } from 'vitest';
import { installFakeFetch } from './fake-fetch';
import { createSyncClient, ProviderType, remoteCopyName, type SyncClientSettings } from '.';

const settings: SyncClientSettings = {
  provider: ProviderType.WebDAV,
  useProxy: true,
  proxyUrl: 'https://proxy.example.com',
  webdav: { endpoint: 'https://dav.example.com', username: 'alice', password: 'pw' },
  upstash: { endpoint: 'https://x.upstash.io', username: '', apiKey: 'k' },
};

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('choosing the sync client', () => {
  it.each([
    {
      what: 'WebDAV through the proxy',
      change: {},
      url: 'https://proxy.example.com/api/webdav/marlo-web?endpoint=https%3A%2F%2Fdav.example.com&proxy_method=MKCOL',
      name: 'alice',
    },
    {
      what: 'WebDAV on the page origin when the proxy is off',
      change: { useProxy: false },
      url: '/api/webdav/marlo-web?endpoint=https://dav.example.com&proxy_method=MKCOL',
      name: 'alice',
    },
    {
      what: 'Upstash under the default backup name',
      change: { provider: ProviderType.UpStash, useProxy: false },
      url: '/api/upstash/get/marlo-web/?endpoint=https://x.upstash.io',
      name: 'marlo-web',
    },
  ])('$what', async ({ change, url, name }) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const fake = installFakeFetch(() => new Response('{}'));
    const chosen = { ...settings, ...change };

    await createSyncClient(chosen).check();
    expect(fake.requests[0].url).toBe(url);
    expect(remoteCopyName(chosen)).toBe(name);
  });
});
