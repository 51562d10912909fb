// localStorage can be missing or throw on access (private modes, disabled storage); the
// page must keep working, so every call degrades to a logged no-op.

export interface SafeLocalStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
  clear(): void;
}

export function safeLocalStorage(): SafeLocalStorage {
  let storage: Storage | null;
  try {
    storage = window.localStorage;
    if (!storage) throw new Error('window.localStorage is ' + String(storage));
  } catch (error) {
    console.error('localStorage is not available:', error);
    storage = null;
  }

  return {
    getItem(key) {
      if (!storage) {
        console.warn(
          `Attempted to get item "${key}" from localStorage, but localStorage is not available.`,
        );
        return null;
      }
      return storage.getItem(key);
    },
    setItem(key, value) {
      if (!storage) {
        console.warn(
          `Attempted to set item "${key}" in localStorage, but localStorage is not available.`,
        );
        return;
      }
      storage.setItem(key, value);
    },
    removeItem(key) {
      if (!storage) {
        console.warn(
          `Attempted to remove item "${key}" from localStorage, but localStorage is not available.`,
        );
        return;
      }
      storage.removeItem(key);
    },
    clear() {
      if (!storage) {
        console.warn('Attempted to clear localStorage, but localStorage is not available.');
        return;
      }
      storage.clear();
    },
  };
}

let shared: SafeLocalStorage | undefined;

/** One wrapper for the whole page, so an unavailable localStorage is reported once. */
export function pageLocalStorage(): SafeLocalStorage {
  shared ??= safeLocalStorage();
  return shared;
}
