import { idbClear, idbDelete, idbGet, idbGetMany, idbPutMany } from '../utils/indexeddb';
import { KEYVAL_TARGET } from '../utils/keyval-target';
import { registerPendingWrites } from '../utils/pending-writes';
import { pageLocalStorage } from '../utils/safe-local-storage';
import { CoalescedJsonStorage } from './coalesced-storage';
import { keepAside, noteUnreadable } from './kept-aside';
import { SessionRecordsLayout } from './session-records';
import { StoreKey } from '../constants';

export { KEYVAL_TARGET };

/**
 * Storage of every persisted store: IndexedDB, mirrored to localStorage so that either copy
 * alone can bring the page back.
 */
export class KeyValueStorage {
  private readonly local = pageLocalStorage();
  // Keys whose IndexedDB copy could not be read while the mirror held nothing: whatever that
  // copy holds is kept as it is rather than replaced by this run's data.
  private readonly unreadable = new Set<string>();
  // Keys the mirror had no room for.
  private readonly unmirrored = new Set<string>();

  async getItem(key: string): Promise<string | null> {
    let failed = false;
    try {
      const value = await idbGet<string>(KEYVAL_TARGET, key);
      if (value) {
        this.mirrorIfMissing(key, value);
        return value;
      }
    } catch (error) {
      failed = true;
      console.warn('[KivoAPI] đọc IndexedDB thất bại, thử fallback localStorage:', error);
    }
    const mirror = await this.getMirror(key);
    if (failed && mirror === null) {
      this.unreadable.add(key);
      noteUnreadable(key);
    }
    return mirror;
  }

  async getMirror(key: string): Promise<string | null> {
    try {
      return this.local.getItem(key);
    } catch {
      return null;
    }
  }

  /** Reads several keys at once, each from IndexedDB or else from the mirror. */
  async getItems(keys: string[]): Promise<(string | null)[]> {
    let values: (string | undefined)[] | undefined;
    try {
      values = await idbGetMany<string>(KEYVAL_TARGET, keys);
    } catch (error) {
      console.warn('[KivoAPI] đọc IndexedDB thất bại, thử fallback localStorage:', error);
    }
    return Promise.all(
      keys.map(async (key, index) => {
        const value = values?.[index];
        if (value) {
          this.mirrorIfMissing(key, value);
          return value;
        }
        const mirror = await this.getMirror(key);
        if (values === undefined && mirror === null) {
          this.unreadable.add(key);
          noteUnreadable(key);
        }
        return mirror;
      }),
    );
  }

  /** Writes both copies; the load guard is the caller's (see `CoalescedJsonStorage`). */
  async setItem(key: string, text: string): Promise<void> {
    await this.setItems([[key, text]], []);
  }

  /**
   * Writes and removes several keys: in IndexedDB in one transaction (all or nothing), then in
   * the mirror. Answers whether IndexedDB took them.
   */
  async setItems(entries: [string, string][], removed: string[]): Promise<boolean> {
    let stored = true;
    try {
      const writable = entries.filter(([key]) => !this.unreadable.has(key));
      if (writable.length > 0 || removed.length > 0) {
        await idbPutMany(KEYVAL_TARGET, writable, removed);
      }
    } catch (error) {
      stored = false;
      console.error('[KivoAPI] ghi IndexedDB thất bại', error);
    }
    this.mirror(entries, removed);
    return stored;
  }

  /**
   * The mirror is localStorage, which holds a few megabytes per page. A key that does not fit
   * loses its older copy too (which would otherwise be read back as current if IndexedDB ever
   * failed), and the keys kept in IndexedDB only are named once in the console.
   */
  private mirror(entries: [string, string][], removed: string[]): void {
    for (const [key, text] of entries) {
      try {
        this.local.setItem(key, text);
        this.unmirrored.delete(key);
      } catch (error) {
        console.error('[KivoAPI] ghi localStorage mirror thất bại', error);
        try {
          this.local.removeItem(key);
        } catch {
          // Nothing more can be done about a mirror that refuses.
        }
        if (!this.unmirrored.has(key)) {
          this.unmirrored.add(key);
          console.warn(
            '[KivoAPI] localStorage mirror đầy; chỉ IndexedDB giữ các khoá:',
            [...this.unmirrored].join(', '),
          );
        }
      }
    }
    for (const key of removed) {
      this.unmirrored.delete(key);
      try {
        this.local.removeItem(key);
      } catch {
        // As above.
      }
    }
  }

  private mirrorIfMissing(key: string, value: string): void {
    try {
      if (this.local.getItem(key) === null) this.local.setItem(key, value);
    } catch {
      // The mirror is a convenience; IndexedDB already answered.
    }
  }

  async removeItem(key: string): Promise<void> {
    try {
      await idbDelete(KEYVAL_TARGET, key);
    } catch (error) {
      console.error('[KivoAPI] xoá IndexedDB thất bại', error);
    }
    try {
      this.local.removeItem(key);
    } catch {
      // Nothing more can be done about a mirror that refuses.
    }
  }

  async clear(): Promise<void> {
    try {
      await idbClear(KEYVAL_TARGET);
    } catch (error) {
      console.error('[KivoAPI] clear IndexedDB thất bại', error);
    }
    try {
      this.local.clear();
    } catch {
      // As above.
    }
  }
}

export const keyValueStorage = new KeyValueStorage();

/** The chat store's sessions, each stored as a record of its own. */
export const chatSessionRecords = new SessionRecordsLayout();

/** What the persisted stores write through: held back while their data changes quickly. */
export const persistedStoreStorage = new CoalescedJsonStorage<unknown>(
  keyValueStorage,
  undefined,
  keepAside,
  new Map([[StoreKey.Chat as string, chatSessionRecords]]),
);
registerPendingWrites(() => persistedStoreStorage.flushAll());
