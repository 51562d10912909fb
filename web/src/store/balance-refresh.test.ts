import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadPage, resetStorage, settle, whenHydrated } from '../utils/test-page';

async function loadRefresh(token: string) {
  const page = await loadPage(async () => {
    const refresh = await import('./balance-refresh');
    const { useAccessStore } = await import('./access');
    const { useUpdateStore } = await import('./update');
    await whenHydrated(useAccessStore);
    await whenHydrated(useUpdateStore);
    await settle();
    return { ...refresh, useAccessStore, useUpdateStore };
  });
  page.useAccessStore.setState({ kivoapiToken: token });
  // Stands in for the usage query: it stamps the time as the real one does.
  const queries: number[] = [];
  page.useUpdateStore.setState({
    lastUpdateUsage: 0,
    updateUsage: async () => {
      queries.push(Date.now());
      page.useUpdateStore.setState({ lastUpdateUsage: Date.now() });
      return true;
    },
  });
  return { ...page, queries };
}

const START = Date.UTC(2026, 11, 14, 10);

describe('balance after answers', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('asks at once after a quiet spell, then once per interval and once after a burst', async () => {
    const { refreshBalanceAfterAnswer, ANSWER_REFRESH_MS, queries } = await loadRefresh('tok');
    vi.useFakeTimers({ now: START });
    refreshBalanceAfterAnswer();
    await vi.advanceTimersByTimeAsync(0);
    expect(queries).toEqual([START]);

    // Five answers within the interval: one more query, when the interval is over.
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(2000);
      refreshBalanceAfterAnswer();
    }
    expect(queries).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(ANSWER_REFRESH_MS);
    expect(queries).toEqual([START, START + ANSWER_REFRESH_MS]);

    // Nothing more without another answer.
    await vi.advanceTimersByTimeAsync(10 * ANSWER_REFRESH_MS);
    expect(queries).toHaveLength(2);
  });

  it('waits for the interval from the badge’s own query too', async () => {
    const { refreshBalanceAfterAnswer, ANSWER_REFRESH_MS, queries, useUpdateStore } =
      await loadRefresh('tok');
    vi.useFakeTimers({ now: START });
    useUpdateStore.setState({ lastUpdateUsage: START - 5000 });
    refreshBalanceAfterAnswer();
    await vi.advanceTimersByTimeAsync(ANSWER_REFRESH_MS - 5000 - 1);
    expect(queries).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(queries).toEqual([START + ANSWER_REFRESH_MS - 5000]);
  });

  it('does not ask while no account is connected', async () => {
    const { refreshBalanceAfterAnswer, queries } = await loadRefresh('');
    vi.useFakeTimers({ now: START });
    refreshBalanceAfterAnswer();
    await vi.advanceTimersByTimeAsync(60000);
    expect(queries).toEqual([]);
  });
});
