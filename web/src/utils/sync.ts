import { StoreKey } from '../constants';
import { useAccessStore } from '../store/access';
import { useChatStore } from '../store/chat';
import { useAppConfig } from '../store/config';
import { useMaskStore } from '../store/mask';
import { usePromptStore } from '../store/prompt';
import { deepClone } from './clone';
import { isRecord, withoutUnsafeKeys, type PlainRecord } from './deep-merge';
import { normaliseIncomingState } from './sync-normalise';
import { keepLocalCredentials, mergeChatPart, mergeNewerPart, mergeRecordMap } from './sync-merge';

/** The stores whose state is synced, exported and imported, under their persist keys. */
export const APP_STATE_KEYS = [
  StoreKey.Chat,
  StoreKey.Access,
  StoreKey.Config,
  StoreKey.Mask,
  StoreKey.Prompt,
] as const;

export type AppStateKey = (typeof APP_STATE_KEYS)[number];

/** Each store's data fields (with `lastUpdateTime` and `_hasHydrated`), without operations. */
export type AppState = Record<AppStateKey, PlainRecord>;

/** What the sync needs of a store. */
export interface StoreLike {
  getState(): object;
  setState(partial: PlainRecord): void;
}

export type AppStateStores = Record<AppStateKey, StoreLike>;

/** The page's live stores. */
export function appStateStores(): AppStateStores {
  return {
    [StoreKey.Chat]: useChatStore,
    [StoreKey.Access]: useAccessStore,
    [StoreKey.Config]: useAppConfig,
    [StoreKey.Mask]: useMaskStore,
    [StoreKey.Prompt]: usePromptStore,
  };
}

function dataFields(state: object): PlainRecord {
  const data: PlainRecord = {};
  for (const [key, value] of Object.entries(state)) {
    if (typeof value !== 'function') data[key] = value;
  }
  return deepClone(data);
}

export function getLocalAppState(stores: AppStateStores = appStateStores()): AppState {
  const state = {} as AppState;
  for (const key of APP_STATE_KEYS) state[key] = dataFields(stores[key].getState());
  return state;
}

/** Checks that data read from outside holds all five parts, and copies it without unsafe keys. */
export function parseAppState(data: unknown): AppState {
  if (!isRecord(data)) throw new Error('[Sync] the state is not an object');
  const missing = APP_STATE_KEYS.filter((key) => !isRecord(data[key]));
  if (missing.length > 0) throw new Error(`[Sync] the state lacks ${missing.join(', ')}`);
  const state = {} as AppState;
  for (const key of APP_STATE_KEYS) state[key] = withoutUnsafeKeys(data[key] as PlainRecord);
  return state;
}

/**
 * The local state with a remote or imported one merged in. Works on a copy: a remote state
 * that is not usable throws before anything local could be half changed. What came from
 * outside is normalised first, and the account token and provider keys already set here stay.
 */
export function mergeAppState(local: AppState, remote: unknown): AppState {
  const incoming = normaliseIncomingState(parseAppState(remote), local);
  const merged = deepClone(local);
  mergeChatPart(merged[StoreKey.Chat], incoming[StoreKey.Chat]);
  mergeRecordMap(merged[StoreKey.Prompt], incoming[StoreKey.Prompt], 'prompts');
  mergeRecordMap(merged[StoreKey.Mask], incoming[StoreKey.Mask], 'masks');
  mergeNewerPart(merged[StoreKey.Config], incoming[StoreKey.Config]);
  mergeNewerPart(merged[StoreKey.Access], incoming[StoreKey.Access]);
  keepLocalCredentials(merged[StoreKey.Access], local[StoreKey.Access]);
  return merged;
}

/**
 * Lays each part over its store, which saves it. `_hasHydrated` stays the store's own: a false
 * one from elsewhere would stop the store from ever saving again.
 */
export function setLocalAppState(state: AppState, stores: AppStateStores = appStateStores()): void {
  const parts = parseAppState(state);
  for (const key of APP_STATE_KEYS) {
    const data = parts[key];
    delete data._hasHydrated;
    stores[key].setState(data);
  }
}
