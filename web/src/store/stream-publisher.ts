import { nextFrame } from '../client/frames';

type Timer = ReturnType<typeof setTimeout>;

/** Bounds of the wait between two shown updates of a streaming reply, in milliseconds. */
export const STREAM_PUBLISH_MIN_MS = 50;
export const STREAM_PUBLISH_MAX_MS = 300;

/** The wait is this many times an update's cost, so updates take at most a third of the time. */
const COST_FACTOR = 3;

/**
 * Shows a streaming reply's progress at a pace the page can draw. Every shown update renders
 * the reply again and lays out the message list; when that takes longer than a frame, showing
 * each received piece starves the page of frames (the window stutters and input lags). Updates
 * are therefore coalesced: the first is shown at once, later ones at most once per interval,
 * and the interval is three times the measured cost of the last shown update, within bounds.
 */
export class StreamPublisher {
  private timer: Timer | undefined;
  private lastShown = -Infinity;
  private intervalMs = STREAM_PUBLISH_MIN_MS;

  constructor(
    private readonly show: () => void,
    private readonly now: () => number = () => performance.now(),
    private readonly afterFrame: (callback: () => void) => void = nextFrame,
  ) {}

  /** Asks for the reply's current state to be shown soon. */
  request(): void {
    if (this.timer !== undefined) return;
    const wait = this.lastShown + this.intervalMs - this.now();
    if (wait <= 0) this.showNow();
    else this.timer = setTimeout(() => this.showNow(), wait);
  }

  /** Drops a waiting update: the caller shows the final state itself. */
  cancel(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }

  private showNow(): void {
    this.cancel();
    const started = this.now();
    this.lastShown = started;
    this.show();
    // The screens render in a microtask after the store changes and the browser lays out and
    // paints at the next frame; a task after that frame measures the update's whole cost.
    this.afterFrame(() =>
      setTimeout(() => {
        const cost = this.now() - started;
        this.intervalMs = Math.min(
          STREAM_PUBLISH_MAX_MS,
          Math.max(STREAM_PUBLISH_MIN_MS, COST_FACTOR * cost),
        );
      }, 0),
    );
  }
}
