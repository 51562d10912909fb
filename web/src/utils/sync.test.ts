import { describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { StoreKey } from '../constants';
import {
  getLocalAppState,
  mergeAppState,
  setLocalAppState,
  type AppState,
  type AppStateStores,
} from './sync';

interface TestMessage {
  id: string;
  date: string;
  role: string;
  content: string;
}

const message = (id: string, date = ''): TestMessage => ({ id, date, role: 'user', content: id });

function session(id: string, lastUpdate: number, messages: TestMessage[]) {
  return { id, topic: id, lastUpdate, messages, memoryPrompt: '' };
}

function appState(overrides: Partial<Record<StoreKey, object>> = {}): AppState {
  return {
    [StoreKey.Chat]: {
      sessions: [],
      currentSessionIndex: 0,
      lastUpdateTime: 1,
      _hasHydrated: true,
    },
    [StoreKey.Access]: { kivoapiToken: '', lastUpdateTime: 1, _hasHydrated: true },
    [StoreKey.Config]: { fontSize: 14, lastUpdateTime: 1, _hasHydrated: true },
    [StoreKey.Mask]: { masks: {}, language: 'en', lastUpdateTime: 1, _hasHydrated: true },
    [StoreKey.Prompt]: { counter: 0, prompts: {}, lastUpdateTime: 1, _hasHydrated: true },
    ...overrides,
  } as AppState;
}

const chatOf = (state: AppState) =>
  state[StoreKey.Chat] as { sessions: ReturnType<typeof session>[]; currentSessionIndex: number };
const idsOf = (items: { id: string }[]) => items.map((item) => item.id);

describe('merging the chat part', () => {
  const local = appState({
    [StoreKey.Chat]: {
      sessions: [
        session('shared', 200, [message('s1')]),
        session('local-only', 100, [message('l1')]),
      ],
      currentSessionIndex: 1,
    },
  });
  const remote = appState({
    [StoreKey.Chat]: {
      sessions: [
        session('remote-only', 300, [message('r1')]),
        session('shared', 50, [message('s1'), message('s2')]),
        session('remote-empty', 400, []),
      ],
      currentSessionIndex: 0,
    },
  });

  it('adds remote sessions and missing messages, newest session first, without duplicates', () => {
    const chat = chatOf(mergeAppState(local, remote));

    expect(idsOf(chat.sessions)).toEqual(['remote-only', 'shared', 'local-only']);
    expect(idsOf(chat.sessions[1].messages)).toEqual(['s1', 's2']);
    expect(chat.sessions[1].lastUpdate).toBe(200);
    expect(chat.currentSessionIndex).toBe(1);
  });

  it('gives the same result when merged again, from either side', () => {
    const once = mergeAppState(local, remote);
    expect(mergeAppState(once, remote)).toEqual(once);
    expect(chatOf(mergeAppState(once, local))).toEqual(chatOf(once));
    // The other installation keeps its own empty session and its own time for "shared".
    const otherWay = chatOf(mergeAppState(remote, once));
    expect(idsOf(otherWay.sessions).sort()).toEqual([
      'local-only',
      'remote-empty',
      'remote-only',
      'shared',
    ]);
    const shared = otherWay.sessions.find((s) => s.id === 'shared')!;
    expect(idsOf(shared.messages)).toEqual(['s1', 's2']);
  });

  it('keeps the current index inside the list', () => {
    const stale = appState({
      [StoreKey.Chat]: { sessions: [session('a', 1, [message('a1')])], currentSessionIndex: 9 },
    });
    expect(chatOf(mergeAppState(stale, appState())).currentSessionIndex).toBe(0);
  });

  it('orders messages by their date, unreadable dates staying after the message they followed', () => {
    const merged = mergeAppState(
      appState({
        [StoreKey.Chat]: {
          sessions: [
            session('s', 1, [message('five', '12/14/2026, 5:00:00 PM'), message('system', '')]),
          ],
        },
      }),
      appState({
        [StoreKey.Chat]: {
          sessions: [
            session('s', 1, [
              message('six', '12/14/2026, 6:00:00 PM'),
              message('vi-format', '18:30:00 14/12/2026'),
              message('four', '12/14/2026, 4:00:00 PM'),
            ]),
          ],
        },
      }),
    );
    expect(idsOf(chatOf(merged).sessions[0].messages)).toEqual([
      'four',
      'five',
      'system',
      'six',
      'vi-format',
    ]);
  });

  it('keeps the order of messages whose dates are all unreadable', () => {
    const vi = (id: string) => message(id, '17:05:03 14/12/2026');
    const merged = mergeAppState(
      appState({ [StoreKey.Chat]: { sessions: [session('s', 1, [vi('a'), vi('b')])] } }),
      appState({ [StoreKey.Chat]: { sessions: [session('s', 1, [vi('c'), vi('a'), vi('d')])] } }),
    );
    expect(idsOf(chatOf(merged).sessions[0].messages)).toEqual(['a', 'b', 'c', 'd']);
  });
});

describe('merging prompts, masks and settings', () => {
  it('keeps the local prompt or mask for the same key and adds the remote ones', () => {
    const local = appState({
      [StoreKey.Prompt]: { counter: 1, prompts: { p1: { title: 'mine' } } },
      [StoreKey.Mask]: { masks: { m1: { name: 'mine' } } },
    });
    const remote = appState({
      [StoreKey.Prompt]: { counter: 5, prompts: { p1: { title: 'theirs' }, p2: { title: 'new' } } },
      [StoreKey.Mask]: { masks: { m1: { name: 'theirs' }, m2: { name: 'new' } } },
    });
    const merged = mergeAppState(local, remote);

    const prompts = merged[StoreKey.Prompt].prompts as Record<string, unknown>;
    const masks = merged[StoreKey.Mask].masks as Record<string, unknown>;
    expect(Object.keys(prompts).sort()).toEqual(['p1', 'p2']);
    expect(prompts.p1).toEqual({ title: 'mine' });
    expect(prompts.p2).toMatchObject({ title: 'new' });
    expect(Object.keys(masks).sort()).toEqual(['m1', 'm2']);
    expect(masks.m1).toEqual({ name: 'mine' });
    expect(masks.m2).toMatchObject({ name: 'new' });
  });

  const older = {
    lastUpdateTime: 100,
    fontSize: 12,
    modelConfig: { model: 'old-model', temperature: 0.2, onlyOld: true },
    onlyOlder: 'kept',
  };
  const newer = {
    lastUpdateTime: 200,
    fontSize: 18,
    modelConfig: { model: 'new-model', onlyNew: true },
    onlyNewer: 'kept',
  };
  const blended = {
    lastUpdateTime: 200,
    fontSize: 18,
    modelConfig: { model: 'new-model', temperature: 0.2, onlyOld: true, onlyNew: true },
    onlyOlder: 'kept',
    onlyNewer: 'kept',
  };

  it.each([
    { what: 'a newer remote part wins', local: older, remote: newer },
    { what: 'a newer local part wins', local: newer, remote: older },
  ])('$what, deep-merged over the other, in the local part', ({ local, remote }) => {
    for (const key of [StoreKey.Config, StoreKey.Access] as const) {
      const merged = mergeAppState(appState({ [key]: local }), appState({ [key]: remote }));
      expect(merged[key]).toEqual(blended);
    }
  });

  it('lets the local part win a tie', () => {
    const merged = mergeAppState(
      appState({ [StoreKey.Config]: { lastUpdateTime: 5, theme: 'dark' } }),
      appState({ [StoreKey.Config]: { lastUpdateTime: 5, theme: 'light' } }),
    );
    expect(merged[StoreKey.Config].theme).toBe('dark');
  });
});

describe('remote data that must not change anything', () => {
  it('drops "__proto__", "constructor" and "prototype" members at every depth', () => {
    const hostile = JSON.parse(`{
      "__proto__": { "pollutedTop": true },
      "chat-marlo-store": { "sessions": [{ "id": "x", "lastUpdate": 1, "__proto__": { "pollutedSession": true },
        "messages": [{ "id": "m", "date": "", "constructor": { "prototype": { "pollutedMessage": true } } }] }] },
      "access-control": { "lastUpdateTime": 9, "__proto__": { "pollutedAccess": true } },
      "app-config": { "lastUpdateTime": 9, "modelConfig": { "__proto__": { "pollutedConfig": true },
        "prototype": { "x": 1 } } },
      "mask-store": { "masks": { "__proto__": { "pollutedMask": true } } },
      "prompt-store": { "prompts": { "constructor": { "pollutedPrompt": true } } }
    }`);
    const merged = mergeAppState(appState(), hostile);

    const probe = {} as Record<string, unknown>;
    for (const name of ['pollutedTop', 'pollutedSession', 'pollutedMessage', 'pollutedAccess']) {
      expect(probe[name]).toBeUndefined();
    }
    expect(probe.pollutedConfig ?? probe.pollutedMask ?? probe.pollutedPrompt).toBeUndefined();
    const text = JSON.stringify(merged);
    expect(text).not.toMatch(/__proto__|constructor|prototype|polluted/);
    expect(chatOf(merged).sessions[0].messages).toMatchObject([{ id: 'm', date: '' }]);
  });

  it.each([
    { what: 'not an object', remote: 'text' },
    { what: 'null', remote: null },
    { what: 'a missing part', remote: { ...appState(), [StoreKey.Prompt]: undefined } },
    { what: 'a part that is a list', remote: { ...appState(), [StoreKey.Mask]: [] } },
    { what: 'a part that is null', remote: { ...appState(), [StoreKey.Config]: null } },
  ])('refuses a remote state that is $what and leaves the local one as it was', ({ remote }) => {
    const local = appState({
      [StoreKey.Chat]: { sessions: [session('a', 1, [message('a1')])], currentSessionIndex: 0 },
    });
    const before = structuredClone(local);
    expect(() => mergeAppState(local, remote)).toThrow('[Sync]');
    expect(local).toEqual(before);
  });

  it('merges into a copy, never into the state it was given', () => {
    const local = appState({
      [StoreKey.Chat]: { sessions: [session('a', 1, [message('a1')])], currentSessionIndex: 0 },
    });
    const before = structuredClone(local);
    mergeAppState(
      local,
      appState({ [StoreKey.Chat]: { sessions: [session('a', 1, [message('a2')])] } }),
    );
    expect(local).toEqual(before);
  });
});

describe('hostile imported or remote state', () => {
  const hostileSessions = [
    { id: 'junk', lastUpdate: 5, topic: { not: 'text' }, messages: [null, 5, 'x'] },
    {
      id: 'cites',
      lastUpdate: 4,
      messages: [{ id: 'c', role: 'assistant', content: 'a', citations: [null] }],
    },
    5,
    null,
  ];

  it('normalises sessions before they reach the stores', () => {
    const merged = mergeAppState(
      appState(),
      appState({ [StoreKey.Chat]: { sessions: hostileSessions } }),
    );
    const sessions = chatOf(merged).sessions as unknown as Record<string, unknown>[];
    expect(sessions.map((s) => s.id)).toEqual(['junk', 'cites']);
    expect(typeof sessions[0].topic).toBe('string');
    expect((sessions[0].messages as { content: string }[]).map((m) => m.content)).toEqual([
      '5',
      'x',
    ]);
    expect(sessions[0].mask).toMatchObject({ context: [], plugin: [] });
    expect((sessions[1].messages as Record<string, unknown>[])[0]).not.toHaveProperty('citations');
  });

  it('does not bring back a session deleted here, and ends replies still arriving there', () => {
    const local = appState({
      [StoreKey.Chat]: { sessions: [], currentSessionIndex: 0, deletedSessionIds: ['gone'] },
    });
    const remote = appState({
      [StoreKey.Chat]: {
        sessions: [
          session('gone', 9, [message('g1')]),
          {
            ...session('live', 8, []),
            messages: [{ id: 'r', date: '', role: 'assistant', content: 'part', streaming: true }],
          },
        ],
      },
    });
    const sessions = chatOf(mergeAppState(local, remote)).sessions;
    expect(idsOf(sessions)).toEqual(['live']);
    expect(sessions[0].messages[0]).toMatchObject({ streaming: false, interrupted: true });
  });

  it('drops settings of the wrong type and masks or prompts that are not records', () => {
    const local = appState({
      [StoreKey.Config]: { fontSize: 14, modelConfig: { model: 'm' }, lastUpdateTime: 1 },
    });
    const remote = appState({
      [StoreKey.Config]: { fontSize: 'huge', modelConfig: { model: { x: 1 } }, lastUpdateTime: 9 },
      [StoreKey.Mask]: { masks: { bad: 5, ok: { name: 'fine' } } },
      [StoreKey.Prompt]: { prompts: { bad: null, ok: { title: 7, content: 'c' } } },
    });
    const merged = mergeAppState(local, remote);
    expect(merged[StoreKey.Config]).toMatchObject({ fontSize: 14, modelConfig: { model: 'm' } });
    expect(Object.keys(merged[StoreKey.Mask].masks as object)).toEqual(['ok']);
    expect((merged[StoreKey.Prompt].prompts as Record<string, unknown>).ok).toMatchObject({
      title: '',
      content: 'c',
    });
    expect(Object.keys(merged[StoreKey.Prompt].prompts as object)).toEqual(['ok']);
  });

  it.each([
    { what: 'the account token', field: 'kivoapiToken' },
    { what: 'a provider key', field: 'openaiApiKey' },
    { what: 'a provider secret', field: 'baiduSecretKey' },
  ])('never replaces $what set here, even from a newer part', ({ field }) => {
    const local = appState({
      [StoreKey.Access]: {
        [field]: 'mine',
        kivoapiUrl: 'https://service.test/v1',
        openaiUrl: 'https://openai.test',
        baiduUrl: 'https://baidu.test',
        kivoapiUser: { id: 1 },
        lastUpdateTime: 1,
      },
    });
    const remote = appState({
      [StoreKey.Access]: {
        [field]: 'theirs',
        kivoapiUrl: 'https://elsewhere.test/v1',
        openaiUrl: 'https://elsewhere.test',
        baiduUrl: 'https://elsewhere.test',
        kivoapiUser: { id: 2 },
        lastUpdateTime: 9,
      },
    });
    const access = mergeAppState(local, remote)[StoreKey.Access];
    expect(access[field]).toBe('mine');
    const prefix = field.replace(/(Token|ApiKey|SecretKey)$/, '');
    expect(access[`${prefix}Url`]).toBe(local[StoreKey.Access][`${prefix}Url`]);
  });

  it('fills a credential that is empty here', () => {
    const local = appState({ [StoreKey.Access]: { kivoapiToken: '', lastUpdateTime: 1 } });
    const remote = appState({
      [StoreKey.Access]: { kivoapiToken: 'theirs', kivoapiUser: { id: 2 }, lastUpdateTime: 9 },
    });
    const access = mergeAppState(local, remote)[StoreKey.Access];
    expect(access).toMatchObject({ kivoapiToken: 'theirs', kivoapiUser: { id: 2 } });
  });
});

describe('reading and applying the local state', () => {
  function fakeStores(): AppStateStores {
    const make = (data: object) =>
      createStore<Record<string, unknown>>(() => ({
        ...data,
        lastUpdateTime: 1,
        _hasHydrated: true,
        update: () => {},
      }));
    return {
      [StoreKey.Chat]: make({ sessions: [session('a', 1, [message('a1')])] }),
      [StoreKey.Access]: make({ kivoapiToken: 'token' }),
      [StoreKey.Config]: make({ fontSize: 14 }),
      [StoreKey.Mask]: make({ masks: {} }),
      [StoreKey.Prompt]: make({ prompts: {} }),
    };
  }

  it('takes a copy of every store’s data without its operations', () => {
    const stores = fakeStores();
    const state = getLocalAppState(stores);

    expect(state[StoreKey.Access]).toEqual({
      kivoapiToken: 'token',
      lastUpdateTime: 1,
      _hasHydrated: true,
    });
    chatOf(state).sessions[0].messages.push(message('changed'));
    const live = stores[StoreKey.Chat].getState() as { sessions: { messages: unknown[] }[] };
    expect(live.sessions[0].messages).toHaveLength(1);
  });

  it('lays each part over its store but keeps the store’s own loaded flag', () => {
    const stores = fakeStores();
    const state = getLocalAppState(stores);
    state[StoreKey.Config] = { fontSize: 20, lastUpdateTime: 7, _hasHydrated: false };
    setLocalAppState(state, stores);

    expect(stores[StoreKey.Config].getState()).toMatchObject({
      fontSize: 20,
      lastUpdateTime: 7,
      _hasHydrated: true,
    });
  });

  it('changes no store when the state lacks a part', () => {
    const stores = fakeStores();
    const state = { ...getLocalAppState(stores), [StoreKey.Prompt]: undefined };
    (state[StoreKey.Chat] as { sessions: unknown[] }).sessions = [];

    expect(() => setLocalAppState(state as unknown as AppState, stores)).toThrow();
    const live = stores[StoreKey.Chat].getState() as { sessions: unknown[] };
    expect(live.sessions).toHaveLength(1);
  });
});
