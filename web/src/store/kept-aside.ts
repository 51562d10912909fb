// Stored data that could not be read is never overwritten without a copy: the unreadable text is
// put aside under a key of its own before anything writes, the user is told, and can save what
// was kept to a file.
import { create } from 'zustand';
import { KEYVAL_DATABASE, KEYVAL_OBJECT_STORE } from '../constants';
import { idbPut, type ObjectStoreTarget } from '../utils/indexeddb';
import { pageLocalStorage } from '../utils/safe-local-storage';

export const KEPT_ASIDE_PREFIX = 'kivoapi-kept-aside:';

const TARGET: ObjectStoreTarget = {
  database: KEYVAL_DATABASE,
  objectStore: KEYVAL_OBJECT_STORE,
  blockedMessage: "IndexedDB 'keyval-store' bị khoá bởi tab/phiên khác",
  upgradeFailedLog: '[KivoAPI] indexedDB upgrade failed',
};

export interface KeptAsideEntry {
  /** The key the data was stored under. */
  source: string;
  keptAt: number;
  /** The unreadable text; absent when the storage itself could not be read. */
  text?: string;
}

/** What this run found unreadable, for the notice and its export. */
export const useKeptAside = create<{ entries: KeptAsideEntry[] }>(() => ({ entries: [] }));

/** Copies an unreadable stored text to a key of its own (in both storages) and notes it. */
export async function keepAside(source: string, text: string): Promise<void> {
  const entry: KeptAsideEntry = { source, keptAt: Date.now(), text };
  useKeptAside.setState((s) => ({ entries: [...s.entries, entry] }));
  const key = `${KEPT_ASIDE_PREFIX}${source}:${entry.keptAt}`;
  console.warn('[KivoAPI] dữ liệu không đọc được, đã giữ lại dưới khoá', key);
  try {
    pageLocalStorage().setItem(key, text);
  } catch {
    // A full mirror must not stop the copy in IndexedDB.
  }
  try {
    await idbPut(TARGET, key, text);
  } catch (error) {
    console.error('[KivoAPI] ghi dữ liệu giữ lại thất bại', error);
  }
}

/** Notes data that could not be read at all (its storage failed), so the user is told. */
export function noteUnreadable(source: string): void {
  if (useKeptAside.getState().entries.some((e) => e.source === source)) return;
  useKeptAside.setState((s) => ({ entries: [...s.entries, { source, keptAt: Date.now() }] }));
}

/** The kept texts as one JSON document, for the export. */
export function keptAsideDocument(entries = useKeptAside.getState().entries): string {
  return JSON.stringify({ keptAside: entries.filter((e) => e.text !== undefined) });
}
