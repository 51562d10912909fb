/// <reference types="node" />
// Two installations syncing one after the other through the simulator's own WebDAV server and
// Upstash endpoint, each reached through the simulator's sync proxy.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadPage, resetStorage, settle, whenHydrated } from '../utils/test-page';
import type { MessageRecord, SessionRecord } from './chat-records';

const SIMULATOR = resolve(process.cwd(), '../build/kivoapi-sim');
const UPSTASH_TOKEN = 'sync-test-token';

let simulator: ChildProcess | undefined;
let origin = '';

async function startSimulator(): Promise<string> {
  simulator = spawn(
    SIMULATOR,
    ['--port', '0', '--webdav-user', 'u:p', '--upstash-token', UPSTASH_TOKEN],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const lines = createInterface({ input: simulator.stdout! });
  for await (const line of lines) return line.trim();
  throw new Error('simulator printed no address');
}

/** A fresh page on a computer of its own: new stores over empty storage. */
async function loadInstallation() {
  await resetStorage();
  return loadPage(async () => {
    (await import('./chat-effects')).configureChatEffects({
      summarizeSession: () => {},
      reloadPage: () => {},
    });
    const { useSyncStore } = await import('./sync');
    const { useChatStore } = await import('./chat');
    const stores = [
      useChatStore,
      useSyncStore,
      (await import('./access')).useAccessStore,
      (await import('./config')).useAppConfig,
      (await import('./mask')).useMaskStore,
      (await import('./prompt')).usePromptStore,
    ];
    for (const store of stores) await whenHydrated(store);
    await settle();
    return { useChatStore, useSyncStore };
  });
}

type Installation = Awaited<ReturnType<typeof loadInstallation>>;

const message = (id: string, content = id): MessageRecord => ({
  id,
  date: '',
  role: 'user',
  content,
});

function withSessions(installation: Installation, sessions: [string, MessageRecord[]][]) {
  const { useChatStore } = installation;
  const template = useChatStore.getState().sessions[0];
  useChatStore.setState({
    sessions: sessions.map(([id, messages], index): SessionRecord => ({
      ...structuredClone(template),
      id,
      topic: id,
      lastUpdate: 1000 + index,
      messages,
    })),
    currentSessionIndex: 0,
  });
}

function summary(installation: Installation) {
  const sessions = installation.useChatStore.getState().sessions;
  return Object.fromEntries(
    sessions.map((session) => [session.id, session.messages.map((m) => m.id)] as const),
  );
}

async function upstashValue(key: string): Promise<string> {
  const response = await fetch(`${origin}/upstash/get/${key}`, {
    headers: { Authorization: `Bearer ${UPSTASH_TOKEN}` },
  });
  return ((await response.json()) as { result: string }).result;
}

/** The remote copy as the server keeps it, read without the page's clients. */
const PROVIDERS = [
  {
    provider: 'webdav',
    settings: () => ({ webdav: { endpoint: `${origin}/dav`, username: 'u', password: 'p' } }),
    remoteCopy: async () => {
      const response = await fetch(`${origin}/dav/marlo-web/backup.json`, {
        headers: { Authorization: `Basic ${btoa('u:p')}` },
      });
      return { text: await response.text(), pieces: 1 };
    },
  },
  {
    provider: 'upstash',
    settings: () => ({
      upstash: { endpoint: `${origin}/upstash`, username: 'e2e', apiKey: UPSTASH_TOKEN },
    }),
    remoteCopy: async () => {
      const pieces = Number(await upstashValue('e2e-chunk-count'));
      const chunks = [];
      for (let i = 0; i < pieces; i++) chunks.push(await upstashValue(`e2e-chunk-${i}`));
      return { text: chunks.join(''), pieces };
    },
  },
] as const;

describe.skipIf(!existsSync(SIMULATOR))('sync against the simulator', () => {
  beforeAll(async () => {
    origin = await startSimulator();
  }, 20000);

  afterAll(() => {
    simulator?.kill();
  });

  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  it.each(PROVIDERS)(
    'two installations end with both sets of sessions through $provider',
    async ({ provider, settings, remoteCopy }) => {
      const configure = (installation: Installation) =>
        installation.useSyncStore.setState({
          provider: provider as never,
          useProxy: true,
          proxyUrl: `${origin}/`,
          ...settings(),
        });

      // Over a million bytes, so that Upstash keeps the state in more than one chunk.
      const long = 'một đoạn văn dài '.repeat(70_000);
      const first = await loadInstallation();
      configure(first);
      withSessions(first, [
        ['first-only', [message('f1', long)]],
        ['shared', [message('s1')]],
      ]);
      await expect(first.useSyncStore.getState().check()).resolves.toBe(true);
      await first.useSyncStore.getState().sync();
      expect(first.useSyncStore.getState().lastSyncTime).toBe(0);

      const second = await loadInstallation();
      configure(second);
      withSessions(second, [
        ['second-only', [message('t1')]],
        ['shared', [message('s1'), message('s2')]],
      ]);
      await second.useSyncStore.getState().sync();
      await first.useSyncStore.getState().sync();

      const expected = { 'first-only': ['f1'], 'second-only': ['t1'], shared: ['s1', 's2'] };
      expect(summary(first)).toEqual(expected);
      expect(summary(second)).toEqual(expected);
      const firstOnly = second.useChatStore.getState().sessions.find((s) => s.id === 'first-only');
      expect(firstOnly!.messages[0].content === long).toBe(true);
      expect(first.useSyncStore.getState().lastProvider).toBe(provider);

      const stored = await remoteCopy();
      const remoteSessions = JSON.parse(stored.text)['chat-marlo-store']
        .sessions as SessionRecord[];
      expect(remoteSessions.map((session) => session.id).sort()).toEqual(Object.keys(expected));
      if (provider === 'upstash') expect(stored.pieces).toBe(2);
    },
    30000,
  );
});
