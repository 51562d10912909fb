import { create, type StateCreator, type StoreApi, type UseBoundStore } from 'zustand';
import { persist, type PersistOptions, type PersistStorage } from 'zustand/middleware';
import { deepClone } from '../utils/clone';
import { keepAside } from './kept-aside';
import { persistedStoreStorage } from './storage';

export interface PersistedFields {
  lastUpdateTime: number;
  _hasHydrated: boolean;
}

export interface PersistedOperations<T> {
  markUpdate(): void;
  update(updater: (state: T) => void): void;
  setHasHydrated(flag: boolean): void;
}

export type PersistedState<T, M> = T & M & PersistedFields & PersistedOperations<T>;

type SetState<S> = StoreApi<S>['setState'];

export interface PersistedStoreOptions<T, M> {
  name: string;
  version: number;
  migrate?: (persistedState: unknown, version: number) => T;
  /** Lays the stored data over the current state; the default replaces field by field. */
  merge?: (persistedState: unknown, currentState: PersistedState<T, M>) => PersistedState<T, M>;
  /** The store's own start-up step, run once the stored data is in place (or unreadable). */
  onHydrated?: (store: PersistedStoreApi<T, M>, loaded: boolean) => void | Promise<void>;
}

export type PersistedStoreApi<T, M> = UseBoundStore<StoreApi<PersistedState<T, M>>>;

interface LoadState {
  loaded: boolean;
  listeners: Set<() => void>;
}

// Whether a store holds its stored data yet (or found it unreadable), for the interface to wait
// on: before that it shows the initial data, which the stored data then replaces.
const loadStates = new WeakMap<object, LoadState>();

function loadStateOf(store: object): LoadState {
  let state = loadStates.get(store);
  if (!state) loadStates.set(store, (state = { loaded: false, listeners: new Set() }));
  return state;
}

/** True once the store's stored data is in place, or known to be unreadable or absent. */
export function isStoreLoaded(store: object): boolean {
  return loadStateOf(store).loaded;
}

/** Calls `listener` when the store has loaded; returns the function that removes it. */
export function onStoreLoaded(store: object, listener: () => void): () => void {
  const { listeners } = loadStateOf(store);
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function markLoaded(store: object): void {
  const state = loadStateOf(store);
  if (state.loaded) return;
  state.loaded = true;
  for (const listener of [...state.listeners]) listener();
  state.listeners.clear();
}

/** The data fields of a state: what `update` copies and storage keeps. */
function dataFields<S extends object>(state: S): Partial<S> {
  const data: Partial<S> = {};
  for (const [key, value] of Object.entries(state)) {
    if (typeof value !== 'function') (data as Record<string, unknown>)[key] = value;
  }
  return data;
}

/**
 * Wraps a store's initial data and operations into a Zustand store that loads itself from
 * `KeyValueStorage` without blocking, migrates old versions and saves every change at once.
 */
export function createPersistStore<T extends object, M extends object>(
  initialState: T,
  // `get` sees the data and the wrapper's operations; a store that calls its own operations
  // spreads its methods over it, which keeps `M` inferable from the return value alone.
  methods: (set: SetState<PersistedState<T, object>>, get: () => PersistedState<T, object>) => M,
  options: PersistedStoreOptions<T, M>,
): PersistedStoreApi<T, M> {
  const runStartUp = async (loaded: boolean) => {
    try {
      await options.onHydrated?.(store, loaded);
    } catch (error) {
      console.error('[KivoAPI] onRehydrateStorage của store lỗi', error);
    }
    try {
      store.getState().setHasHydrated(true);
    } catch (error) {
      console.error('[KivoAPI] setHasHydrated lỗi', error);
    }
  };

  // A stored state that its migration or merge cannot read is copied aside first: the store
  // then starts without it, and its next change replaces the stored text.
  const keepAsideOnFailure =
    <A extends unknown[], R>(run: (persisted: unknown, ...rest: A) => R) =>
    (persisted: unknown, ...rest: A): R => {
      try {
        return run(persisted, ...rest);
      } catch (error) {
        let text: string;
        try {
          text = JSON.stringify({ state: persisted, version: options.version });
        } catch {
          text = String(persisted);
        }
        void keepAside(options.name, text);
        throw error;
      }
    };
  const mergeStored =
    options.merge ?? ((persisted, current) => ({ ...current, ...(persisted as object) }));

  const persistOptions: PersistOptions<PersistedState<T, M>> = {
    name: options.name,
    version: options.version,
    storage: persistedStoreStorage as PersistStorage<PersistedState<T, M>>,
    // Absent keys, not undefined ones: the middleware's defaults must stay in place.
    ...(options.migrate && {
      migrate: keepAsideOnFailure(options.migrate) as PersistOptions<
        PersistedState<T, M>
      >['migrate'],
    }),
    merge: keepAsideOnFailure(mergeStored) as PersistOptions<PersistedState<T, M>>['merge'],
    onRehydrateStorage: () => (_state, error) => {
      // Deferred so that `store` is assigned even if storage answers synchronously.
      queueMicrotask(() => {
        if (error) {
          console.error('[KivoAPI] onRehydrateStorage của store lỗi', error);
          markLoaded(store);
          void runStartUp(false);
          return;
        }
        // Write the merged (and possibly migrated) data back before the start-up step.
        store.setState({});
        markLoaded(store);
        void runStartUp(true);
      });
    },
  };

  const creator: StateCreator<PersistedState<T, M>, [], []> = (set, get) =>
    ({
      ...initialState,
      lastUpdateTime: 0,
      _hasHydrated: false,
      ...methods(
        set as SetState<PersistedState<T, object>>,
        get as () => PersistedState<T, object>,
      ),
      markUpdate() {
        set({ lastUpdateTime: Date.now() } as Partial<PersistedState<T, M>>);
      },
      update(updater: (state: T) => void) {
        const copy = deepClone(dataFields(get())) as T;
        updater(copy);
        set({ ...copy, lastUpdateTime: Date.now() } as Partial<PersistedState<T, M>>);
      },
      setHasHydrated(flag: boolean) {
        set({ _hasHydrated: flag } as Partial<PersistedState<T, M>>);
      },
    }) as PersistedState<T, M>;

  // The callbacks above run only after creation, once `store` is assigned.
  const store: PersistedStoreApi<T, M> = create<PersistedState<T, M>>()(
    persist(creator, persistOptions) as StateCreator<PersistedState<T, M>, [], []>,
  );
  return store;
}
