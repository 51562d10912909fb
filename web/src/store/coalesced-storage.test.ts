import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CoalescedJsonStorage, type TextStorage } from './coalesced-storage';

class RecordingStorage implements TextStorage {
  writes: Array<[string, string]> = [];
  removed: string[] = [];
  releaseWrite: (() => void) | undefined;
  holdWrites = false;
  async getItem(): Promise<string | null> {
    return null;
  }
  async setItem(key: string, text: string): Promise<void> {
    if (this.holdWrites) await new Promise<void>((r) => (this.releaseWrite = r));
    this.writes.push([key, text]);
  }
  async removeItem(key: string): Promise<void> {
    this.removed.push(key);
  }
}

const value = (count: number, hydrated = true) => ({
  state: { count, _hasHydrated: hydrated },
  version: 1,
});

describe('CoalescedJsonStorage', () => {
  let target: RecordingStorage;
  let storage: CoalescedJsonStorage<unknown>;
  beforeEach(() => {
    vi.useFakeTimers();
    target = new RecordingStorage();
    storage = new CoalescedJsonStorage(target, 250);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const written = () => target.writes.map(([, text]) => JSON.parse(text).state.count);

  it('writes a change at once, then only the latest of the quick changes after it', async () => {
    for (let i = 1; i <= 50; i++) storage.setItem('chat', value(i));
    await vi.advanceTimersByTimeAsync(0);
    expect(written()).toEqual([1]);
    await vi.advanceTimersByTimeAsync(250);
    expect(written()).toEqual([1, 50]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(written()).toEqual([1, 50]);

    // After a quiet spell the next change is written at once again.
    storage.setItem('chat', value(51));
    await vi.advanceTimersByTimeAsync(0);
    expect(written()).toEqual([1, 50, 51]);
  });

  it('refuses data that has not been loaded yet and keeps what was held back', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    storage.setItem('chat', value(1));
    storage.setItem('chat', value(2, false));
    await storage.flushAll();
    expect(written()).toEqual([1]);
  });

  it('lands writes in order even when the first is still being stored', async () => {
    target.holdWrites = true;
    storage.setItem('chat', value(1));
    const first = storage.flush('chat');
    await vi.advanceTimersByTimeAsync(0);
    storage.setItem('chat', value(2));
    const second = storage.flush('chat');
    target.holdWrites = false;
    target.releaseWrite?.();
    await Promise.all([first, second]);
    expect(written()).toEqual([1, 2]);
  });

  it('waits longer for a store whose writes are expensive', async () => {
    const now = vi.spyOn(performance, 'now');
    now.mockReturnValueOnce(0).mockReturnValueOnce(200); // one write measured at 200 ms
    storage.setItem('chat', value(1));
    await storage.flush('chat');
    now.mockRestore();

    storage.setItem('chat', value(2));
    await vi.advanceTimersByTimeAsync(999);
    expect(target.writes).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(target.writes).toHaveLength(2);
  });

  it('drops held-back writes once closed, so erased data does not come back', async () => {
    storage.setItem('chat', value(1));
    storage.setItem('chat', value(2));
    storage.close();
    storage.setItem('chat', value(3));
    await vi.advanceTimersByTimeAsync(5000);
    await storage.flushAll();
    expect(written()).toEqual([1]);
  });

  it('removing a key cancels its held-back write', async () => {
    storage.setItem('chat', value(1));
    storage.setItem('chat', value(2));
    await storage.removeItem('chat');
    await vi.advanceTimersByTimeAsync(1000);
    expect(written()).toEqual([1]);
    expect(target.removed).toEqual(['chat']);
  });
});

describe('CoalescedJsonStorage reading stored text', () => {
  const envelope = JSON.stringify(value(1));
  const torn = envelope.slice(0, 12);

  function storageOver(first: string | null, mirror: string | null) {
    const unreadable: string[] = [];
    const target: TextStorage = {
      getItem: async () => first,
      getMirror: async () => mirror,
      setItem: async () => {},
      removeItem: async () => {},
    };
    const storage = new CoalescedJsonStorage<unknown>(target, 250, async (_key, text) => {
      unreadable.push(text);
    });
    return { storage, unreadable };
  }

  it.each([
    { what: 'a readable copy', first: envelope, mirror: null, kept: [] },
    { what: 'a torn copy with a readable mirror', first: torn, mirror: envelope, kept: [torn] },
    { what: 'a copy that is a number', first: '5', mirror: envelope, kept: ['5'] },
    { what: 'a copy that is a list', first: '[]', mirror: envelope, kept: ['[]'] },
  ])('loads $what, handing every unreadable text over first', async ({ first, mirror, kept }) => {
    const { storage, unreadable } = storageOver(first, mirror);
    expect(await storage.getItem('k')).toEqual(value(1));
    expect(unreadable).toEqual(kept);
  });

  it.each([
    { what: 'torn twice', first: torn, mirror: 'null', kept: [torn, 'null'] },
    { what: 'torn without a mirror', first: torn, mirror: null, kept: [torn] },
  ])('rejects a store $what, keeping each copy', async ({ first, mirror, kept }) => {
    const { storage, unreadable } = storageOver(first, mirror);
    await expect(storage.getItem('k')).rejects.toThrow('cannot be read');
    expect(unreadable).toEqual(kept);
  });

  it('answers nothing stored as nothing', async () => {
    const { storage, unreadable } = storageOver(null, null);
    expect(await storage.getItem('k')).toBeNull();
    expect(unreadable).toEqual([]);
  });
});
