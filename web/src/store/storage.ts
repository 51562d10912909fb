import { idbClear, idbDelete, idbGet, idbPut } from '../utils/indexeddb';
import { KEYVAL_TARGET } from '../utils/keyval-target';
import { registerPendingWrites } from '../utils/pending-writes';
import { pageLocalStorage } from '../utils/safe-local-storage';
import { CoalescedJsonStorage } from './coalesced-storage';
import { keepAside, noteUnreadable } from './kept-aside';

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

  async getItem(key: string): Promise<string | null> {
    let failed = false;
    try {
      const value = await idbGet<string>(KEYVAL_TARGET, key);
      if (value) {
        try {
          if (this.local.getItem(key) === null) this.local.setItem(key, value);
        } catch {
          // The mirror is a convenience; IndexedDB already answered.
        }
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

  /** Writes both copies; the load guard is the caller's (see `CoalescedJsonStorage`). */
  async setItem(key: string, text: string): Promise<void> {
    try {
      if (!this.unreadable.has(key)) await idbPut(KEYVAL_TARGET, key, text);
    } catch (error) {
      console.error('[KivoAPI] ghi IndexedDB thất bại', error);
    }
    try {
      this.local.setItem(key, text);
    } catch (error) {
      console.error('[KivoAPI] ghi localStorage mirror thất bại', error);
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

/** What the persisted stores write through: held back while their data changes quickly. */
export const persistedStoreStorage = new CoalescedJsonStorage<unknown>(
  keyValueStorage,
  undefined,
  keepAside,
);
registerPendingWrites(() => persistedStoreStorage.flushAll());
