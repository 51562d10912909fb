import { idbClear, idbDelete, idbGet, idbPut } from '../utils/indexeddb';
import { KEYVAL_TARGET } from '../utils/keyval-target';
import { registerPendingWrites } from '../utils/pending-writes';
import { pageLocalStorage } from '../utils/safe-local-storage';
import { CoalescedJsonStorage } from './coalesced-storage';

export { KEYVAL_TARGET };

/**
 * Storage of every persisted store: IndexedDB, mirrored to localStorage so that either copy
 * alone can bring the page back.
 */
export class KeyValueStorage {
  private readonly local = pageLocalStorage();

  async getItem(key: string): Promise<string | null> {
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
      console.warn('[KivoAPI] đọc IndexedDB thất bại, thử fallback localStorage:', error);
    }
    try {
      return this.local.getItem(key);
    } catch {
      return null;
    }
  }

  /** Writes both copies; the load guard is the caller's (see `CoalescedJsonStorage`). */
  async setItem(key: string, text: string): Promise<void> {
    try {
      await idbPut(KEYVAL_TARGET, key, text);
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
export const persistedStoreStorage = new CoalescedJsonStorage<unknown>(keyValueStorage);
registerPendingWrites(() => persistedStoreStorage.flushAll());
