import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import { fetchDownloadLink, isArmProcessor } from './download-link';

const LINKS = { x64: 'http://cdn.test/x64.exe', arm64: 'http://cdn.test/arm64.exe' };

function installHost(arch: string, links: unknown, status = 200) {
  const host = new FakeHost(() => ({}));
  host.httpAnswer = (request) => ({
    status,
    headers: {},
    data: JSON.stringify(links),
    url: request.url,
  });
  window.__KIVOAPI_HOST__ = { ...host.bridge(), config: { ...host.bridge().config, arch } };
  return host;
}

describe('installer download link', () => {
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    FakeHost.uninstall();
    vi.restoreAllMocks();
  });

  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; ARM64)', true],
    ['Linux aarch64', true],
    ['AARCH64', true],
    ['Win64; x64', false],
    [undefined, false],
  ])('%j names an ARM processor: %s', (text, expected) => {
    expect(isArmProcessor([text])).toBe(expected);
  });

  it.each([
    ['x86_64', LINKS, 200, 'http://cdn.test/x64.exe'],
    ['aarch64', LINKS, 200, 'http://cdn.test/arm64.exe'],
    ['aarch64', { x64: 'http://cdn.test/x64.exe', arm64: '  ' }, 200, '/KivoAPI-Chat-arm64.exe'],
    ['x86_64', LINKS, 500, '/KivoAPI-Chat-x64.exe'],
  ])('on %s with %j (status %s) offers %s', async (arch, links, status, expected) => {
    const host = installHost(arch, links, status);
    const link = await fetchDownloadLink();
    expect(link.endsWith(expected)).toBe(true);
    expect(host.httpRequests[0]).toMatchObject({
      url: 'http://service.test/update/download-links.json',
      headers: { Accept: 'application/json' },
    });
  });

  it('outside the program points to the project page without asking', async () => {
    const fetchSpy = vi.fn();
    vi.stubGlobal('fetch', fetchSpy);
    expect(await fetchDownloadLink()).toBe('https://kivoapi.com/download#update');
    expect(fetchSpy).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });
});
