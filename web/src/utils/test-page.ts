// Helpers for tests that simulate page loads: each load gets a fresh module graph (so every
// store is created anew and hydrates) over storage that persists between loads.
import { IDBFactory } from 'fake-indexeddb';
import { vi } from 'vitest';
import type { SessionRecord } from '../store/chat-records';
import { flushPendingWrites } from './pending-writes';

/**
 * Empties IndexedDB and localStorage, as on a new computer. Writes still in flight from an
 * earlier test are let finish first, so that they cannot land in the fresh storage.
 */
export async function resetStorage(): Promise<void> {
  await settle();
  globalThis.indexedDB = new IDBFactory();
  localStorage.clear();
}

/** Starts a new page: every module, and so every store, is loaded again. */
export async function loadPage<T>(importer: () => Promise<T>): Promise<T> {
  // The page being left writes what it held back, as on a real reload.
  await flushPendingWrites();
  vi.resetModules();
  return importer();
}

interface HydratingStore {
  getState(): { _hasHydrated: boolean };
  subscribe(listener: (state: { _hasHydrated: boolean }) => void): () => void;
}

export function whenHydrated(store: HydratingStore): Promise<void> {
  if (store.getState()._hasHydrated) return Promise.resolve();
  return new Promise((resolve) => {
    const unsubscribe = store.subscribe((state) => {
      if (state._hasHydrated) {
        unsubscribe();
        resolve();
      }
    });
  });
}

/** Lets pending IndexedDB work and promise chains run, with held-back store writes written. */
export async function settle(rounds = 5): Promise<void> {
  for (let i = 0; i < rounds; i++) {
    await new Promise((r) => setTimeout(r, 0));
    await flushPendingWrites();
  }
}

/** Writes a stored envelope into both copies, as an earlier release would have left it. */
export async function seedEnvelope(key: string, state: unknown, version: number): Promise<string> {
  const text = JSON.stringify({ state, version });
  await putKeyval(key, text);
  localStorage.setItem(key, text);
  return text;
}

export async function putKeyval(key: string, value: unknown): Promise<void> {
  const { idbPut } = await import('./indexeddb');
  const { KEYVAL_TARGET } = await import('../store/storage');
  await idbPut(KEYVAL_TARGET, key, value);
}

export async function getKeyval<T = string>(key: string): Promise<T | undefined> {
  const { idbGet } = await import('./indexeddb');
  const { KEYVAL_TARGET } = await import('../store/storage');
  return idbGet<T>(KEYVAL_TARGET, key);
}

/** The chat store's stored envelope as IndexedDB holds it, its session records put back inline. */
export async function getStoredEnvelope(key: string): Promise<
  | {
      state: Record<string, unknown> & { sessions: SessionRecord[] };
      version: number;
    }
  | undefined
> {
  const text = await getKeyval(key);
  if (text === undefined) return undefined;
  const envelope = JSON.parse(text);
  const ids: unknown = envelope.state?.sessionIds;
  if (!Array.isArray(ids)) return envelope;
  const sessions = [];
  for (const id of ids) {
    const session = await getKeyval(`${key}:session:${id}`);
    sessions.push(session === undefined ? undefined : JSON.parse(session));
  }
  const state = { ...envelope.state, sessions };
  delete state.sessionIds;
  return { ...envelope, state };
}
