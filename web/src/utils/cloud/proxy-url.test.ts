import { describe, expect, it } from 'vitest';
import { proxiedUrl, UPSTASH_PROXY_PATH, WEBDAV_PROXY_PATH } from './proxy-url';

const DAV = 'https://dav.example.com/remote.php/dav/';

describe('proxied sync URLs', () => {
  it.each([
    {
      what: 'a proxy address ending in "/" gives a single "/" before api',
      proxyBase: 'https://proxy.example.com/',
      expected:
        'https://proxy.example.com/api/webdav/marlo-web/backup.json?endpoint=https%3A%2F%2Fdav.example.com%2Fremote.php%2Fdav%2F',
    },
    {
      what: 'a proxy address with a path keeps the path',
      proxyBase: 'https://proxy.example.com/relay//',
      expected:
        'https://proxy.example.com/relay/api/webdav/marlo-web/backup.json?endpoint=https%3A%2F%2Fdav.example.com%2Fremote.php%2Fdav%2F',
    },
    {
      what: 'no proxy address uses the page origin with the endpoint as typed',
      proxyBase: '',
      expected: `/api/webdav/marlo-web/backup.json?endpoint=${DAV}`,
    },
    {
      what: 'a proxy address that is no absolute URL falls back to the page origin',
      proxyBase: '/api/cors',
      expected: `/api/webdav/marlo-web/backup.json?endpoint=${DAV}`,
    },
  ])('$what', ({ proxyBase, expected }) => {
    const url = proxiedUrl({
      proxyBase,
      proxyPath: WEBDAV_PROXY_PATH,
      subPath: 'marlo-web/backup.json',
      endpoint: DAV,
    });
    expect(url).toBe(expected);
  });

  it('adds proxy_method after the endpoint, encoded or as typed', () => {
    const target = {
      proxyPath: WEBDAV_PROXY_PATH,
      subPath: 'marlo-web',
      endpoint: 'https://dav.example.com/a b&c',
      proxyMethod: 'MKCOL',
    };
    const proxied = new URL(proxiedUrl({ ...target, proxyBase: 'http://127.0.0.1:8080' }));
    expect(proxied.pathname).toBe('/api/webdav/marlo-web');
    expect(proxied.searchParams.get('endpoint')).toBe('https://dav.example.com/a b&c');
    expect(proxied.searchParams.get('proxy_method')).toBe('MKCOL');

    expect(proxiedUrl({ ...target, proxyBase: '' })).toBe(
      '/api/webdav/marlo-web?endpoint=https://dav.example.com/a b&c&proxy_method=MKCOL',
    );
  });

  it('forms Upstash command paths the same way', () => {
    const url = proxiedUrl({
      proxyBase: 'https://proxy.example.com',
      proxyPath: UPSTASH_PROXY_PATH,
      subPath: 'get/marlo-web-chunk-count/',
      endpoint: 'https://eu1.upstash.io',
    });
    expect(url).toBe(
      'https://proxy.example.com/api/upstash/get/marlo-web-chunk-count/?endpoint=https%3A%2F%2Feu1.upstash.io',
    );
  });
});
