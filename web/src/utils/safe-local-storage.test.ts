import { afterEach, describe, expect, it, vi } from 'vitest';
import { safeLocalStorage } from './safe-local-storage';

describe('SafeLocalStorage', () => {
  afterEach(() => vi.restoreAllMocks());

  it('passes through to localStorage when it is there', () => {
    const storage = safeLocalStorage();
    storage.setItem('k', 'v');
    expect(storage.getItem('k')).toBe('v');
    storage.removeItem('k');
    expect(localStorage.getItem('k')).toBeNull();
  });

  it('turns every call into a logged no-op when localStorage cannot be had', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });

    const storage = safeLocalStorage();
    expect(error.mock.calls[0][0]).toBe('localStorage is not available:');
    expect(storage.getItem('a')).toBeNull();
    storage.setItem('b', '1');
    storage.removeItem('c');
    storage.clear();
    expect(warn.mock.calls.map((call) => call[0])).toEqual([
      'Attempted to get item "a" from localStorage, but localStorage is not available.',
      'Attempted to set item "b" in localStorage, but localStorage is not available.',
      'Attempted to remove item "c" from localStorage, but localStorage is not available.',
      'Attempted to clear localStorage, but localStorage is not available.',
    ]);
  });
});
