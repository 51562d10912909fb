import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadPage, resetStorage, seedEnvelope } from '../../utils/test-page';

const KEY = 'frame-test-store';

/** A persisted store as the page makes it; `stalled` storage never answers its read. */
async function pageWithStore(stalled: boolean) {
  const { persistedStoreStorage } = await loadPage(() => import('../../store/storage'));
  if (stalled) vi.spyOn(persistedStoreStorage, 'getItem').mockReturnValue(new Promise(() => {}));
  const { createPersistStore } = await import('../../store/persist');
  const { useStoreLoaded } = await import('./use-store-loaded');
  const store = createPersistStore({ topic: 'initial' }, () => ({}), { name: KEY, version: 1 });
  return { store, useStoreLoaded };
}

describe('waiting for stored data before a screen shows it', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('answers true once the stored data is in place, not before', async () => {
    await seedEnvelope(KEY, { topic: 'stored', _hasHydrated: true }, 1);
    const { store, useStoreLoaded } = await pageWithStore(false);
    const { result } = renderHook(() => ({
      loaded: useStoreLoaded(store),
      topic: store((s) => s.topic),
    }));
    expect(result.current).toEqual({ loaded: false, topic: 'initial' });
    await vi.waitFor(() => expect(result.current.loaded).toBe(true));
    // Never the initial data once it says loaded.
    expect(result.current.topic).toBe('stored');
  });

  it('answers true after the wait when storage does not answer', async () => {
    const { store, useStoreLoaded } = await pageWithStore(true);
    vi.useFakeTimers();
    const { result } = renderHook(() => useStoreLoaded(store, 3000));
    act(() => void vi.advanceTimersByTime(2999));
    expect(result.current).toBe(false);
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current).toBe(true);
  });
});
