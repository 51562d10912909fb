import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  getKeyval,
  loadPage,
  resetStorage,
  seedEnvelope,
  settle,
  whenHydrated,
} from '../utils/test-page';

const KEY = 'test-store';

async function newTestStore(options: {
  migrate?: (state: unknown, version: number) => { count: number; label: string };
  onHydrated?: (loaded: boolean) => void | Promise<void>;
}) {
  const { createPersistStore } = await loadPage(() => import('./persist'));
  return createPersistStore(
    { count: 0, label: 'initial' },
    (set, get) => ({
      increment(): void {
        set({ count: get().count + 1 });
      },
    }),
    {
      name: KEY,
      version: 2,
      migrate: options.migrate,
      onHydrated: (_store, loaded) => options.onHydrated?.(loaded),
    },
  );
}

const stored = async () => JSON.parse((await getKeyval(KEY))!);

describe('PersistedStore', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('loads stored data without letting earlier writes replace it', async () => {
    await seedEnvelope(KEY, { count: 41, label: 'stored', _hasHydrated: true }, 2);
    const store = await newTestStore({});
    store.getState().increment(); // before the stored data has arrived
    expect(store.getState()._hasHydrated).toBe(false);

    await whenHydrated(store);
    await settle();
    expect(store.getState()).toMatchObject({ count: 41, label: 'stored' });
    expect((await stored()).state.count).toBe(41);

    store.getState().increment();
    await settle();
    expect(await stored()).toMatchObject({ state: { count: 42 }, version: 2 });
  });

  it('saves nothing until hydrated when nothing is stored, then every change', async () => {
    const store = await newTestStore({});
    store.getState().increment();
    await whenHydrated(store);
    await settle();
    // The hydration flag itself is written once the store has loaded.
    expect((await stored()).state).toMatchObject({ count: 1, _hasHydrated: true });
  });

  it('migrates an older version and writes the result back', async () => {
    await seedEnvelope(KEY, { count: 5, _hasHydrated: true }, 1);
    const migrate = vi.fn((state: unknown) => ({
      ...(state as { count: number }),
      label: 'migrated',
    }));
    const store = await newTestStore({ migrate });
    await whenHydrated(store);
    await settle();
    expect(migrate).toHaveBeenCalledWith(expect.objectContaining({ count: 5 }), 1);
    expect(await stored()).toMatchObject({ state: { count: 5, label: 'migrated' }, version: 2 });
  });

  it.each([
    [
      'unparsable text',
      async () => void (await seedEnvelope(KEY, null, 2), await overwrite('{oops')),
    ],
    [
      'a failing migration',
      async () => void (await seedEnvelope(KEY, { count: 3, _hasHydrated: true }, 1)),
    ],
  ])('keeps the initial data after %s and overwrites it on the next change', async (_, seed) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await seed();
    const loadedFlags: boolean[] = [];
    const store = await newTestStore({
      migrate: () => {
        throw new Error('cannot migrate');
      },
      onHydrated: (loaded) => void loadedFlags.push(loaded),
    });
    await whenHydrated(store);
    expect(store.getState()).toMatchObject({ count: 0, label: 'initial' });
    expect(loadedFlags).toEqual([false]);
    expect(error).toHaveBeenCalled();

    store.getState().increment();
    await settle();
    expect((await stored()).state.count).toBe(1);
  });

  it.each([
    [
      'stored data',
      async () =>
        void (await seedEnvelope(KEY, { count: 7, label: 'stored', _hasHydrated: true }, 2)),
      'stored',
    ],
    [
      'unreadable data',
      async () => void (await seedEnvelope(KEY, null, 2), await overwrite('{oops')),
      'initial',
    ],
  ])(
    'says it has loaded once its %s is in place, before its start-up step ends',
    async (_, seed, label) => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      await seed();
      let startUpEnded = false;
      let endStartUp!: () => void;
      const startUp = new Promise<void>((resolve) => (endStartUp = resolve)).then(() => {
        startUpEnded = true;
      });
      const store = await newTestStore({ onHydrated: () => startUp });
      const { isStoreLoaded, onStoreLoaded } = await import('./persist');
      const seen: [string, boolean][] = [];
      onStoreLoaded(store, () => seen.push([store.getState().label, startUpEnded]));
      expect(isStoreLoaded(store)).toBe(false);

      await vi.waitFor(() => expect(isStoreLoaded(store)).toBe(true));
      expect(seen).toEqual([[label, false]]);
      endStartUp();
      await whenHydrated(store);
      expect(seen).toHaveLength(1);
    },
  );

  it('update works on a deep copy and stamps the change time', async () => {
    const { createPersistStore } = await loadPage(() => import('./persist'));
    const store = createPersistStore({ nested: { list: [1] } }, () => ({}), {
      name: KEY,
      version: 1,
    });
    await whenHydrated(store);
    const before = store.getState().nested;
    store.getState().update((state) => state.nested.list.push(2));
    expect(before.list).toEqual([1]);
    expect(store.getState().nested.list).toEqual([1, 2]);
    expect(store.getState().lastUpdateTime).toBeGreaterThan(0);
  });
});

async function overwrite(text: string) {
  const { putKeyval } = await import('../utils/test-page');
  await putKeyval(KEY, text);
  localStorage.setItem(KEY, text);
}
