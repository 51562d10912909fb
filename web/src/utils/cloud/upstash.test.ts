import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, statusResponse, type RecordedRequest } from './fake-fetch';
import { createUpstashClient, type UpstashSettings } from './upstash';

const SETTINGS: UpstashSettings = {
  endpoint: 'https://eu1.upstash.io',
  username: 'team-backup',
  apiKey: 'secret-token',
};
const PROXY = 'https://proxy.example.com';

/** An Upstash REST server in memory, reached through the proxy path. */
function fakeUpstash(values: Map<string, string>, refuse?: (key: string) => boolean) {
  return installFakeFetch((request: RecordedRequest) => {
    const url = new URL(request.url);
    expect(url.searchParams.get('endpoint')).toBe(SETTINGS.endpoint);
    expect(request.headers.Authorization).toBe('Bearer secret-token');
    const [, command, key] = /^\/api\/upstash\/(get|set)\/([^/]+)\/$/.exec(url.pathname)!;
    const name = decodeURIComponent(key);
    if (refuse?.(name)) return statusResponse(500, '{"error":"ERR"}', 'Internal Server Error');
    if (command === 'set') values.set(name, request.body!);
    const result = command === 'set' ? 'OK' : (values.get(name) ?? null);
    return Response.json({ result });
  });
}

const keysOf = (requests: RecordedRequest[]) =>
  requests.map((r) => `${r.method} ${decodeURIComponent(new URL(r.url).pathname.slice(13))}`);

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

describe('Upstash client', () => {
  it('writes a large state chunk after chunk with the count last, and reads it back', async () => {
    const values = new Map<string, string>();
    const fake = fakeUpstash(values);
    const client = createUpstashClient(SETTINGS, PROXY);
    const state = JSON.stringify({ text: 'xin chào thế giới '.repeat(120_000) });

    await expect(client.set('team-backup', state)).resolves.toBe(true);
    expect(keysOf(fake.requests)).toEqual([
      'POST set/team-backup-chunk-0/',
      'POST set/team-backup-chunk-1/',
      'POST set/team-backup-chunk-2/',
      'POST set/team-backup-chunk-count/',
    ]);
    expect(fake.maxInFlight).toBe(1);
    expect(values.get('team-backup-chunk-count')).toBe('3');
    expect(logs).toContainEqual(['[Upstash] set key = team-backup-chunk-0', 200, '']);

    fake.requests.length = 0;
    fake.maxInFlight = 0;
    await expect(client.get('team-backup')).resolves.toBe(state);
    expect(keysOf(fake.requests)[0]).toBe('GET get/team-backup-chunk-count/');
    expect(fake.maxInFlight).toBe(3);
    expect(logs).toContainEqual(['[Upstash] get full chunks']);
  });

  it.each([
    { stored: undefined, expected: '', what: 'a missing count reads as empty' },
    { stored: '0', expected: '', what: 'a count of 0 reads as empty' },
    { stored: 'abc', expected: undefined, what: 'a count that is no number means no copy' },
    { stored: '1.5', expected: undefined, what: 'a fractional count means no copy' },
    { stored: '-1', expected: undefined, what: 'a negative count means no copy' },
  ])('$what', async ({ stored, expected }) => {
    const values = new Map<string, string>();
    if (stored !== undefined) values.set('team-backup-chunk-count', stored);
    const fake = fakeUpstash(values);

    await expect(createUpstashClient(SETTINGS, PROXY).get('team-backup')).resolves.toBe(expected);
    expect(fake.requests).toHaveLength(1);
  });

  it('fails a read that the server refuses instead of taking it for no copy', async () => {
    const values = new Map([
      ['team-backup-chunk-count', '2'],
      ['team-backup-chunk-0', '{"a":'],
    ]);
    fakeUpstash(values, (key) => key === 'team-backup-chunk-1');
    await expect(createUpstashClient(SETTINGS, PROXY).get('team-backup')).rejects.toThrow('500');

    fakeUpstash(new Map([['team-backup-chunk-count', '2']]));
    await expect(createUpstashClient(SETTINGS, PROXY).get('team-backup')).rejects.toThrow(
      'missing',
    );
  });

  it('stops at a refused chunk and leaves the count alone', async () => {
    const values = new Map([['team-backup-chunk-count', '1']]);
    const fake = fakeUpstash(values, (key) => key === 'team-backup-chunk-0');

    await expect(createUpstashClient(SETTINGS, PROXY).set('team-backup', 'x')).resolves.toBe(false);
    expect(keysOf(fake.requests)).toEqual(['POST set/team-backup-chunk-0/']);
    expect(values.get('team-backup-chunk-count')).toBe('1');
  });

  it('keeps a backup name with "/" or "?" one key', async () => {
    const values = new Map<string, string>();
    const fake = fakeUpstash(values);
    await createUpstashClient(SETTINGS, PROXY).set('a/b?c', 'v');
    expect([...values.keys()]).toEqual(['a/b?c-chunk-0', 'a/b?c-chunk-count']);
    expect(new URL(fake.requests[0].url).pathname).toBe('/api/upstash/set/a%2Fb%3Fc-chunk-0/');
  });

  it.each([
    [200, true],
    [401, false],
    [500, false],
  ])('check answered with %i gives %s', async (status, success) => {
    const fake = installFakeFetch(() => statusResponse(status, '{}', 'Text'));
    await expect(createUpstashClient(SETTINGS, '').check()).resolves.toBe(success);
    expect(fake.requests[0]).toMatchObject({
      url: '/api/upstash/get/team-backup/?endpoint=https://eu1.upstash.io',
      method: 'GET',
      headers: { Authorization: 'Bearer secret-token' },
    });
    expect(logs).toContainEqual(['[Upstash] check', status, 'Text']);
  });

  it('checks under the default name and gives false when the network fails', async () => {
    const fake = installFakeFetch(() => Promise.reject(new TypeError('Failed to fetch')));
    const client = createUpstashClient({ ...SETTINGS, username: '' }, PROXY);
    await expect(client.check()).resolves.toBe(false);
    expect(new URL(fake.requests[0].url).pathname).toBe('/api/upstash/get/marlo-web/');
    expect(logs.map((line) => line[0])).toContain('[Upstash] failed to check');
    expect(JSON.stringify(logs)).not.toContain('secret-token');
  });
});
