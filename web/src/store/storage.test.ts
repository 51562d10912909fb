import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getKeyval, putKeyval, resetStorage } from '../utils/test-page';
import { CoalescedJsonStorage } from './coalesced-storage';
import { KeyValueStorage } from './storage';

const hydrated = (data: object) =>
  JSON.stringify({ state: { ...data, _hasHydrated: true }, version: 1 });

describe('KeyValueStorage', () => {
  beforeEach(async () => {
    await resetStorage();
  });
  afterEach(() => vi.restoreAllMocks());

  it('drops writes of data that has not been loaded yet', async () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const storage = new CoalescedJsonStorage(new KeyValueStorage());
    storage.setItem('k', { state: { a: 1, _hasHydrated: true }, version: 1 });
    await storage.flushAll();
    storage.setItem('k', { state: { a: 2, _hasHydrated: false }, version: 1 });
    await storage.flushAll();

    expect(log).toHaveBeenCalledWith('skip setItem', 'k');
    expect(JSON.parse((await getKeyval('k'))!).state.a).toBe(1);
    expect(JSON.parse(localStorage.getItem('k')!).state.a).toBe(1);
  });

  it('writes both copies and fills a missing mirror on read', async () => {
    const storage = new KeyValueStorage();
    const text = hydrated({ a: 1 });
    await storage.setItem('k', text);
    expect(await getKeyval('k')).toBe(text);
    expect(localStorage.getItem('k')).toBe(text);

    await putKeyval('only-idb', text);
    expect(await storage.getItem('only-idb')).toBe(text);
    expect(localStorage.getItem('only-idb')).toBe(text);
  });

  it('answers from the mirror when IndexedDB fails, and still mirrors writes', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new Error('IndexedDB is gone');
    });
    const storage = new KeyValueStorage();
    localStorage.setItem('k', 'mirror text');

    expect(await storage.getItem('k')).toBe('mirror text');
    expect(warn.mock.calls[0][0]).toBe(
      '[KivoAPI] đọc IndexedDB thất bại, thử fallback localStorage:',
    );

    const text = hydrated({ b: 2 });
    await storage.setItem('k2', text);
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] ghi IndexedDB thất bại');
    expect(localStorage.getItem('k2')).toBe(text);
  });

  it('reports a blocked open with its own text', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      const request = {} as IDBOpenDBRequest;
      setTimeout(() => request.onblocked?.({} as IDBVersionChangeEvent), 0);
      return request;
    });
    expect(await new KeyValueStorage().getItem('k')).toBeNull();
    expect(String(warn.mock.calls[0][1])).toContain(
      "IndexedDB 'keyval-store' bị khoá bởi tab/phiên khác",
    );
  });

  it('removes and clears both copies', async () => {
    const storage = new KeyValueStorage();
    await storage.setItem('a', hydrated({}));
    await storage.setItem('b', hydrated({}));
    await storage.removeItem('a');
    expect(await getKeyval('a')).toBeUndefined();
    expect(localStorage.getItem('a')).toBeNull();

    localStorage.setItem('lang', 'vi');
    await storage.clear();
    expect(await getKeyval('b')).toBeUndefined();
    expect(localStorage.length).toBe(0);
  });
});
