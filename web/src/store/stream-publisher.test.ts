import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STREAM_PUBLISH_MAX_MS, STREAM_PUBLISH_MIN_MS, StreamPublisher } from './stream-publisher';

describe('StreamPublisher', () => {
  let shown: number[];
  let costOfShowing: number;
  let publisher: StreamPublisher;

  beforeEach(() => {
    vi.useFakeTimers({ now: 0 });
    shown = [];
    costOfShowing = 0;
    publisher = new StreamPublisher(
      () => {
        shown.push(Date.now());
        // Rendering takes the page's thread: time passes without timers getting a turn.
        vi.setSystemTime(Date.now() + costOfShowing);
      },
      () => Date.now(),
      (callback) => callback(),
    );
  });
  afterEach(() => vi.useRealTimers());

  it('shows the first piece at once and coalesces a burst into one later update', async () => {
    for (let i = 0; i < 20; i++) publisher.request();
    expect(shown).toEqual([0]);
    await vi.advanceTimersByTimeAsync(STREAM_PUBLISH_MIN_MS);
    expect(shown).toEqual([0, STREAM_PUBLISH_MIN_MS]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(shown).toHaveLength(2);
  });

  it('waits three times the measured cost of an update', async () => {
    costOfShowing = 80;
    publisher.request(); // shown at 0 and done at 80: the next may come at 240
    await vi.advanceTimersByTimeAsync(0);
    publisher.request();
    await vi.advanceTimersByTimeAsync(159);
    expect(shown).toEqual([0]);
    await vi.advanceTimersByTimeAsync(1);
    expect(shown).toEqual([0, 240]);
  });

  it('never waits longer than the upper bound', async () => {
    costOfShowing = 200; // three times that would be 600 ms
    publisher.request();
    await vi.advanceTimersByTimeAsync(0);
    costOfShowing = 0;
    publisher.request();
    await vi.advanceTimersByTimeAsync(STREAM_PUBLISH_MAX_MS - 200);
    expect(shown).toEqual([0, STREAM_PUBLISH_MAX_MS]);
  });

  it('cancel drops a waiting update so the final state is not followed by a stale one', async () => {
    publisher.request();
    publisher.request();
    publisher.cancel();
    await vi.advanceTimersByTimeAsync(1000);
    expect(shown).toEqual([0]);
  });
});
