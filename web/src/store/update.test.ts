import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../client/fake-host';
import type { HostHttpRequest, HostHttpResponse } from '../host';
import { loadPage, resetStorage, settle, whenHydrated } from '../utils/test-page';

const answer =
  (status: number, data: string) =>
  (request: HostHttpRequest): HostHttpResponse => ({ status, headers: {}, data, url: request.url });

async function loadUpdateStore(host: FakeHost) {
  host.install();
  return loadPage(async () => {
    const { useUpdateStore } = await import('./update');
    await whenHydrated(useUpdateStore);
    await settle();
    return useUpdateStore;
  });
}

describe('version check', () => {
  let host: FakeHost;

  beforeEach(async () => {
    await resetStorage();
    host = new FakeHost(() => ({}));
    host.httpAnswer = answer(200, JSON.stringify({ version: '2.16.12' }));
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    FakeHost.uninstall();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('reads the manifest through the host and puts one "v" before its version', async () => {
    const store = await loadUpdateStore(host);
    await store.getState().getLatestVersion();
    expect(host.httpRequests).toHaveLength(1);
    expect(host.httpRequests[0]).toMatchObject({
      url: 'http://service.test/update/manifest.json',
      method: 'GET',
      headers: { Accept: 'application/json' },
      timeout: 15,
    });
    // The fake host's own build is "0.0.0".
    expect(store.getState()).toMatchObject({ version: 'v0.0.0', remoteVersion: 'v2.16.12' });

    host.httpAnswer = answer(200, JSON.stringify({ version: 'v2.16.13' }));
    await store.getState().getLatestVersion(true);
    expect(store.getState().remoteVersion).toBe('v2.16.13');
  });

  it('asks at most every two hours unless forced', async () => {
    const store = await loadUpdateStore(host);
    vi.useFakeTimers({ now: Date.UTC(2026, 11, 14, 10), toFake: ['Date'] });
    await store.getState().getLatestVersion();
    await store.getState().getLatestVersion();
    expect(host.httpRequests).toHaveLength(1);

    await store.getState().getLatestVersion(true);
    expect(host.httpRequests).toHaveLength(2);

    vi.setSystemTime(Date.UTC(2026, 11, 14, 11, 59));
    await store.getState().getLatestVersion();
    expect(host.httpRequests).toHaveLength(2);
    vi.setSystemTime(Date.UTC(2026, 11, 14, 12, 1));
    await store.getState().getLatestVersion();
    expect(host.httpRequests).toHaveLength(3);
  });

  it.each([
    ['a server error', answer(503, JSON.stringify({ version: '9.9.9' }))],
    ['an unreadable body', answer(200, '<html>')],
    ['a manifest without a version', answer(200, JSON.stringify({ name: 'x' }))],
    [
      'a refused request',
      () => {
        throw new Error('network down');
      },
    ],
  ])('%s keeps the version found before', async (_, failing) => {
    const store = await loadUpdateStore(host);
    await store.getState().getLatestVersion(true);
    host.httpAnswer = failing;
    await store.getState().getLatestVersion(true);
    expect(host.httpRequests).toHaveLength(2);
    expect(store.getState().remoteVersion).toBe('v2.16.12');
  });
});
