import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, statusResponse } from './fake-fetch';
import { createWebDavClient, type WebDavSettings } from './webdav';

const SETTINGS: WebDavSettings = {
  endpoint: 'https://dav.example.com/dav/',
  username: 'alice',
  password: 'pa:ss',
};
const PROXY = 'https://proxy.example.com/';
const BACKUP_URL =
  'https://proxy.example.com/api/webdav/marlo-web/backup.json?endpoint=https%3A%2F%2Fdav.example.com%2Fdav%2F';

let logs: unknown[][];

beforeEach(() => {
  logs = [];
  vi.spyOn(console, 'log').mockImplementation((...args) => void logs.push(args));
  vi.spyOn(console, 'error').mockImplementation((...args) => void logs.push(args));
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('WebDAV client', () => {
  it('reads the backup file with Basic authorization', async () => {
    const fake = installFakeFetch(() => statusResponse(200, '{"a":1}', 'OK'));
    const text = await createWebDavClient(SETTINGS, PROXY).get('alice');

    expect(text).toBe('{"a":1}');
    expect(fake.requests).toEqual([
      {
        url: BACKUP_URL,
        method: 'GET',
        headers: { authorization: `Basic ${btoa('alice:pa:ss')}` },
        body: undefined,
      },
    ]);
    expect(logs).toContainEqual(['[WebDav] get key = alice', 200, 'OK']);
  });

  it('reads a missing file as empty and refuses to take an error answer for a copy', async () => {
    installFakeFetch(() => statusResponse(404, 'Not Found'));
    await expect(createWebDavClient(SETTINGS, PROXY).get('alice')).resolves.toBe('');

    installFakeFetch(() => statusResponse(503, ''));
    await expect(createWebDavClient(SETTINGS, PROXY).get('alice')).rejects.toThrow(/503/);
  });

  it('writes the text with PUT and reports an error status without throwing', async () => {
    const fake = installFakeFetch(() => statusResponse(201, '', 'Created'));
    await expect(createWebDavClient(SETTINGS, PROXY).set('alice', '{"b":2}')).resolves.toBe(true);
    expect(fake.requests[0]).toMatchObject({ url: BACKUP_URL, method: 'PUT', body: '{"b":2}' });
    expect(logs).toContainEqual(['[WebDav] set key = alice', 201, 'Created']);

    installFakeFetch(() => statusResponse(409, '', 'Conflict'));
    await expect(createWebDavClient(SETTINGS, PROXY).set('alice', 'x')).resolves.toBe(false);
    expect(logs).toContainEqual(['[WebDav] set key = alice', 409, 'Conflict']);
  });

  it.each([
    [201, true],
    [200, true],
    [404, true],
    [405, true],
    [301, true],
    [302, true],
    [307, true],
    [308, true],
    [401, false],
    [403, false],
    [500, false],
  ])('check answered with %i succeeds: %s', async (status, success) => {
    const fake = installFakeFetch(() => statusResponse(status, '', 'Text'));
    await expect(createWebDavClient(SETTINGS, '').check()).resolves.toBe(success);

    expect(fake.requests[0]).toMatchObject({
      url: '/api/webdav/marlo-web?endpoint=https://dav.example.com/dav/&proxy_method=MKCOL',
      method: 'GET',
    });
    expect(logs).toContainEqual([
      `[WebDav] check ${success ? 'success' : 'failed'}, ${status} Text`,
    ]);
  });

  it('check gives false when the network fails', async () => {
    installFakeFetch(() => Promise.reject(new TypeError('Failed to fetch')));
    await expect(createWebDavClient(SETTINGS, PROXY).check()).resolves.toBe(false);
    expect(logs.map((line) => line[0])).toContain('[WebDav] failed to check');
  });

  it.each([
    { username: 'đức', password: 'secret' },
    { username: 'alice', password: 'mật-khẩu' },
  ])('sends nothing for a name or password outside Latin-1 ($username)', async (credentials) => {
    const fake = installFakeFetch(() => statusResponse(200, ''));
    const client = createWebDavClient({ ...SETTINGS, ...credentials }, PROXY);

    await expect(client.get('x')).rejects.toThrow('Latin-1');
    await expect(client.set('x', 'text')).rejects.toThrow('Latin-1');
    await expect(client.check()).resolves.toBe(false);
    expect(fake.requests).toEqual([]);
    expect(JSON.stringify(logs)).not.toContain(credentials.password);
  });

  it('accepts Latin-1 letters beyond ASCII', async () => {
    const fake = installFakeFetch(() => statusResponse(200, ''));
    await createWebDavClient({ ...SETTINGS, username: 'josé' }, PROXY).get('josé');
    expect(atob(fake.requests[0].headers.authorization.slice(6))).toBe('jos\u00e9:pa:ss');
  });
});
