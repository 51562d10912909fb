import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import Locale from '../locales';
import { installFakeFetch, statusResponse } from '../utils/cloud/fake-fetch';
import { getLocalAppState } from '../utils/sync';
import { settle, whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import { configureChatEffects } from './chat-effects';
import type { SessionRecord } from './chat-records';
import { useAppConfig } from './config';
import { useMaskStore } from './mask';
import { usePromptStore } from './prompt';
import {
  backupFileName,
  migrateSyncState,
  ProviderType,
  useSyncStore,
  type SyncState,
} from './sync';

const saved = vi.hoisted(() => ({ files: [] as { name: string; text: string }[] }));
vi.mock('../components/markdown/save-file', () => ({
  saveTextFile: async (name: string, text: string) => void saved.files.push({ name, text }),
}));

const WEBDAV = { endpoint: 'https://dav.example.com/dav', username: 'alice', password: 'pw' };
const PROXY = 'https://proxy.example.com/';

function session(id: string, lastUpdate: number, messageIds: string[]): SessionRecord {
  const base = useChatStore.getState().sessions[0];
  return {
    ...structuredClone(base),
    id,
    topic: id,
    lastUpdate,
    messages: messageIds.map((mid) => ({ id: mid, date: '', role: 'user', content: mid })),
  };
}

const sessionIds = () => useChatStore.getState().sessions.map((s) => s.id);

/** A WebDAV server behind the proxy holding at most the one backup file. */
function fakeWebDav(initial?: string, putStatus = 201) {
  const server = { file: initial, puts: 0 };
  const fake = installFakeFetch((request) => {
    if (!request.url.startsWith(`${PROXY}api/webdav/`)) return statusResponse(404);
    if (request.method === 'PUT') {
      server.puts++;
      if (putStatus < 300) server.file = request.body;
      return statusResponse(putStatus);
    }
    return server.file === undefined ? statusResponse(404) : statusResponse(200, server.file);
  });
  return { server, fake };
}

let logs: unknown[][];
const effects = { reloadPage: vi.fn(), showToast: vi.fn() };

beforeAll(async () => {
  // The stores' start-up (prompt and mask libraries) has nothing to fetch here.
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  for (const store of [
    useChatStore,
    useAccessStore,
    useAppConfig,
    useMaskStore,
    usePromptStore,
    useSyncStore,
  ]) {
    await whenHydrated(store);
  }
  await settle();
});

beforeEach(() => {
  logs = [];
  saved.files.length = 0;
  effects.reloadPage.mockReset();
  effects.showToast.mockReset();
  configureChatEffects(effects);
  vi.spyOn(console, 'log').mockImplementation((...args) => void logs.push(args));
  vi.spyOn(console, 'error').mockImplementation((...args) => void logs.push(args));
  useChatStore.setState({
    sessions: [session('local-a', 100, ['a1'])],
    currentSessionIndex: 0,
  });
  useSyncStore.setState({
    provider: ProviderType.WebDAV,
    useProxy: true,
    proxyUrl: PROXY,
    webdav: { ...WEBDAV },
    lastSyncTime: 0,
    lastProvider: '',
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('sync store settings', () => {
  it.each([
    {
      what: 'below 1.1 renames the Upstash backup and clears the old CORS path',
      version: 1,
      stored: { proxyUrl: '/api/cors/', upstash: { endpoint: 'e', username: 'mine', apiKey: 'k' } },
      expected: { proxyUrl: '', upstash: { endpoint: 'e', username: 'marlo-web', apiKey: 'k' } },
    },
    {
      what: 'at 1.1 clears the old CORS path only',
      version: 1.1,
      stored: { proxyUrl: '/api/cors/', upstash: { endpoint: 'e', username: 'mine', apiKey: 'k' } },
      expected: { proxyUrl: '', upstash: { endpoint: 'e', username: 'mine', apiKey: 'k' } },
    },
    {
      what: 'keeps a proxy address of the user’s own',
      version: 1.1,
      stored: { proxyUrl: 'https://my.proxy/' },
      expected: { proxyUrl: 'https://my.proxy/' },
    },
  ])('migration $what', ({ version, stored, expected }) => {
    expect(migrateSyncState(stored, version)).toMatchObject(expected);
  });

  it.each([
    { provider: ProviderType.WebDAV, webdav: WEBDAV, expected: true },
    { provider: ProviderType.WebDAV, webdav: { ...WEBDAV, password: '' }, expected: false },
    {
      provider: ProviderType.UpStash,
      upstash: { endpoint: 'https://x.upstash.io', username: 'marlo-web', apiKey: 'k' },
      expected: true,
    },
    {
      provider: ProviderType.UpStash,
      upstash: { endpoint: 'https://x.upstash.io', username: '', apiKey: 'k' },
      expected: false,
    },
  ])('cloudSync is $expected for $provider settings (%#)', ({ expected, ...settings }) => {
    useSyncStore.setState(settings as Partial<SyncState>);
    expect(useSyncStore.getState().cloudSync()).toBe(expected);
  });

  it('names the export file without "/" or ":" inside the desktop host', () => {
    const now = new Date(2026, 11, 14, 17, 5, 3);
    const desktop = backupFileName(now, true);
    expect(desktop).toMatch(/^Backup-.+\.json$/);
    expect(desktop).not.toMatch(/[/:]/);
    expect(backupFileName(now, false)).toBe(`Backup-${now.toLocaleString()}.json`);
  });

  it('exports the application state as compact JSON', async () => {
    await useSyncStore.getState().export();
    expect(saved.files).toHaveLength(1);
    const [{ name, text }] = saved.files;
    expect(name).toMatch(/^Backup-.+\.json$/);
    expect(text).not.toContain('\n');
    expect(JSON.parse(text)).toEqual(getLocalAppState());
  });
});

describe('sync', () => {
  it('uploads the local state to an empty remote without recording a sync time', async () => {
    const { server } = fakeWebDav();
    await useSyncStore.getState().sync();

    expect(JSON.parse(server.file!)[StoreKey.Chat].sessions[0].id).toBe('local-a');
    expect(logs).toContainEqual(['[Sync] Remote state is empty, using local state instead.']);
    expect(useSyncStore.getState()).toMatchObject({ lastSyncTime: 0, lastProvider: '' });
  });

  it('merges the remote sessions in, writes the result back and records the time', async () => {
    const remote = getLocalAppState();
    remote[StoreKey.Chat].sessions = [
      session('remote-b', 200, ['b1']),
      session('local-a', 1, ['a1', 'a2']),
    ];
    const { server } = fakeWebDav(JSON.stringify(remote));

    await useSyncStore.getState().sync();

    expect(sessionIds()).toEqual(['remote-b', 'local-a']);
    expect(useChatStore.getState().sessions[1].messages.map((m) => m.id)).toEqual(['a1', 'a2']);
    expect(JSON.parse(server.file!)[StoreKey.Chat].sessions).toEqual(
      JSON.parse(JSON.stringify(useChatStore.getState().sessions)),
    );
    expect(useSyncStore.getState().lastProvider).toBe('webdav');
    expect(useSyncStore.getState().lastSyncTime).toBeGreaterThan(0);
  });

  it.each([
    { what: 'text that is not JSON', remote: '<html>oops</html>' },
    { what: 'a state without the prompt part', remote: '{"chat-marlo-store":{"sessions":[]}}' },
  ])('fails on $what and changes nothing', async ({ remote }) => {
    const { server } = fakeWebDav(remote);
    const before = useChatStore.getState().sessions;

    await expect(useSyncStore.getState().sync()).rejects.toThrow();
    expect(useChatStore.getState().sessions).toBe(before);
    expect(server.puts).toBe(0);
    expect(logs.map((line) => line[0])).toContain('[Sync] failed to get remote state');
    expect(useSyncStore.getState().lastSyncTime).toBe(0);
  });

  it('fails when the server refuses the write, recording no sync time', async () => {
    const remote = getLocalAppState();
    fakeWebDav(JSON.stringify(remote), 409);
    await expect(useSyncStore.getState().sync()).rejects.toThrow('did not store');
    expect(useSyncStore.getState().lastSyncTime).toBe(0);

    fakeWebDav(undefined, 507);
    await expect(useSyncStore.getState().sync()).rejects.toThrow('did not store');
  });

  it('fails without a request when the password is not Latin-1', async () => {
    const { fake } = fakeWebDav();
    useSyncStore.setState({ webdav: { ...WEBDAV, password: 'mật khẩu' } });
    await expect(useSyncStore.getState().sync()).rejects.toThrow('Latin-1');
    expect(fake.requests).toEqual([]);
  });

  it('checks the connection of the chosen provider', async () => {
    const fake = installFakeFetch(() => Response.json({ result: null }));
    useSyncStore.setState({
      provider: ProviderType.UpStash,
      upstash: { endpoint: 'https://x.upstash.io', username: 'team', apiKey: 'k' },
    });
    await expect(useSyncStore.getState().check()).resolves.toBe(true);
    expect(fake.requests[0].url).toBe(
      `${PROXY}api/upstash/get/team/?endpoint=https%3A%2F%2Fx.upstash.io`,
    );
  });
});

describe('import', () => {
  function pickFile(file: File | undefined) {
    const picked: { accept: string; inDocument: boolean }[] = [];
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (
      this: HTMLInputElement,
    ) {
      picked.push({ accept: this.accept, inDocument: this.isConnected });
      if (file) Object.defineProperty(this, 'files', { value: [file] });
      this.dispatchEvent(new Event(file ? 'change' : 'cancel'));
    });
    return picked;
  }

  const jsonFile = (text: string) => new File([text], 'backup.json', { type: 'application/json' });

  it('merges a chosen file into the stores and reloads the page', async () => {
    const state = getLocalAppState();
    state[StoreKey.Chat].sessions = [session('imported', 500, ['i1'])];
    const picked = pickFile(jsonFile(JSON.stringify(state)));

    await useSyncStore.getState().import();

    expect(picked).toEqual([{ accept: 'application/json', inDocument: true }]);
    expect(sessionIds()).toEqual(['imported', 'local-a']);
    expect(effects.reloadPage).toHaveBeenCalledOnce();
    expect(effects.showToast).not.toHaveBeenCalled();
    expect(document.querySelector('input[type=file]')).toBeNull();
  });

  it.each([
    { what: 'not JSON', text: 'not json' },
    { what: 'missing a part', text: '{"chat-marlo-store":{"sessions":[]},"app-config":{}}' },
  ])('reports a file that is $what and changes nothing', async ({ text }) => {
    pickFile(jsonFile(text));
    await useSyncStore.getState().import();

    expect(sessionIds()).toEqual(['local-a']);
    expect(logs.map((line) => line[0])).toContain('[Import]');
    expect(effects.showToast).toHaveBeenCalledWith(
      Locale.Settings.Sync.ImportFailed,
      undefined,
      3000,
    );
    expect(effects.reloadPage).not.toHaveBeenCalled();
  });

  it('does nothing when the picker is closed without a file', async () => {
    pickFile(undefined);
    await useSyncStore.getState().import();

    expect(effects.showToast).not.toHaveBeenCalled();
    expect(effects.reloadPage).not.toHaveBeenCalled();
    expect(sessionIds()).toEqual(['local-a']);
  });
});
