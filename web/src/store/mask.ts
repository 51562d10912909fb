// Personas: the built-in masks carried in masks.json and the user's own masks.
import { ServiceProvider, SINGLE_SERVICE_MODE } from '../client/providers';
import { StoreKey, STORE_VERSION } from '../constants';
import { getLang, type Lang } from '../locales/lang';
import { deepClone } from '../utils/clone';
import { newId } from '../utils/id';
import { createEmptyMask, type Mask } from './chat-records';
import { useAppConfig } from './config';
import type { ModelConfig } from './model-config';
import { createPersistStore } from './persist';

/** A mask as masks.json carries it: no id, and only the model settings it sets itself. */
export type BuiltinMaskEntry = Omit<Mask, 'id' | 'modelConfig' | 'syncGlobalConfig' | 'plugin'> & {
  modelConfig: Partial<ModelConfig>;
  syncGlobalConfig?: boolean;
  plugin?: string[];
};
export type BuiltinMask = BuiltinMaskEntry & { id: number; builtin: true };

export const BUILTIN_MASKS_URL = '/masks.json';
export const FIRST_BUILTIN_MASK_ID = 100000;

/** The built-in masks of this page load; they are never stored. */
export const BUILTIN_MASK_STORE = {
  nextId: FIRST_BUILTIN_MASK_ID,
  masks: new Map<number, BuiltinMask>(),
  get(id?: string | number | null): BuiltinMask | undefined {
    if (id === undefined || id === null || id === '') return undefined;
    return this.masks.get(Number(id));
  },
  add(entry: BuiltinMaskEntry): BuiltinMask {
    const mask: BuiltinMask = { ...entry, id: this.nextId++, builtin: true };
    this.masks.set(mask.id, mask);
    return mask;
  },
  all(): BuiltinMask[] {
    return [...this.masks.values()];
  },
};

interface MaskFile {
  en: BuiltinMaskEntry[];
  vi: BuiltinMaskEntry[];
}

async function fetchMaskFile(): Promise<MaskFile> {
  try {
    const response = await fetch(BUILTIN_MASKS_URL);
    if (!response.ok) throw new Error(`${BUILTIN_MASKS_URL}: ${response.status}`);
    const data = (await response.json()) as Partial<MaskFile> | null;
    return {
      en: Array.isArray(data?.en) ? data.en : [],
      vi: Array.isArray(data?.vi) ? data.vi : [],
    };
  } catch (error) {
    console.error('[Fetch] failed to fetch masks', error);
    return { en: [], vi: [] };
  }
}

let builtinLoading: Promise<void> | undefined;

/**
 * Reads masks.json into the built-in table, English first so that ids follow the file. Called
 * once at start; later calls wait for the same load, so a page may await it before a lookup.
 */
export function loadBuiltinMasks(): Promise<void> {
  builtinLoading ??= fetchMaskFile().then(({ en, vi }) => {
    for (const entry of [...en, ...vi]) BUILTIN_MASK_STORE.add(entry);
  });
  return builtinLoading;
}

/** Masks handed out while every chat goes to the service name it as their provider. */
function withServiceProvider<T extends Mask>(mask: T): T {
  if (!SINGLE_SERVICE_MODE) return mask;
  return {
    ...mask,
    modelConfig: { ...mask.modelConfig, providerName: ServiceProvider.KivoAPI },
  };
}

/** A built-in mask as a whole mask: the settings it leaves out come from the configuration. */
export function withGlobalConfig(mask: BuiltinMask): Mask {
  return withServiceProvider({
    ...mask,
    // Its own settings are the point of a built-in mask: the global ones must not replace them.
    syncGlobalConfig: mask.syncGlobalConfig ?? false,
    plugin: mask.plugin ?? [],
    modelConfig: { ...useAppConfig.getState().modelConfig, ...mask.modelConfig },
  });
}

export type MaskChange = Partial<Mask> | ((mask: Mask) => void);

function applyChange<T extends object>(target: T, change: Partial<T> | ((value: T) => void)): T {
  if (typeof change === 'function') {
    change(target);
    return target;
  }
  return { ...target, ...change };
}

export interface MaskState {
  masks: Record<string, Mask>;
  language?: Lang;
}

function isMaskRecord(value: unknown): value is Mask {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Brings a stored mask store of an older version to the current form. */
export function migrateMaskState(persisted: unknown, version: number): MaskState {
  const state = { ...(persisted as Partial<MaskState> | null) } as MaskState;
  let masks: Mask[] = Object.values(state.masks ?? {}).filter(isMaskRecord);
  // Before 3 ids were small counters that collided across devices.
  if (version < 3) masks = masks.map((mask) => ({ ...mask, id: newId() }));
  // Before 3.1 the map's keys were not the ids.
  if (version < 3.1) {
    state.masks = Object.fromEntries(masks.map((mask) => [String(mask.id), mask]));
  }
  return state;
}

const initialMaskState: MaskState = { masks: {}, language: undefined };

export const useMaskStore = createPersistStore(
  initialMaskState,
  (set, get) => ({
    create(fields: Partial<Mask> = {}): Mask {
      const mask = withServiceProvider({
        ...createEmptyMask(useAppConfig.getState().modelConfig),
        ...fields,
        id: newId(),
        builtin: false,
      });
      set((state) => ({ masks: { ...state.masks, [mask.id]: mask } }));
      return mask;
    },

    updateMask(id: string | number, change: MaskChange): void {
      const stored = get().masks[id];
      if (!stored) return;
      const updated = withServiceProvider(applyChange(deepClone(stored), change));
      set((state) => ({ masks: { ...state.masks, [id]: updated } }));
    },

    delete(id: string | number): void {
      const masks = { ...get().masks };
      delete masks[id];
      set({ masks });
    },

    get(id?: string | number | null): Mask | undefined {
      if (id === undefined || id === null) return undefined;
      const mask = get().masks[id];
      return mask && withServiceProvider(mask);
    },

    /**
     * User masks, newest first, then the built-ins of the interface language carrying the
     * current global settings. The user's own masks show whatever their language.
     */
    getAll(lang: Lang = getLang()): Mask[] {
      const userMasks = Object.values(get().masks)
        .sort((a, b) => b.createdAt - a.createdAt)
        .map(withServiceProvider);
      if (useAppConfig.getState().hideBuiltinMasks) return userMasks;
      const builtins = BUILTIN_MASK_STORE.all().filter((mask) => mask.lang === lang);
      return [...userMasks, ...builtins.map(withGlobalConfig)];
    },
  }),
  {
    name: StoreKey.Mask,
    version: STORE_VERSION[StoreKey.Mask],
    migrate: migrateMaskState,
  },
);

export type MaskStore = ReturnType<typeof useMaskStore.getState>;
