// The balance after paid answers. Each answer costs credits, so the badge should follow them;
// but a burst of answers must not turn into a burst of usage queries. At most one query per
// ANSWER_REFRESH_MS (counted from the last query of any kind), and always one after the last
// answer of a burst, so the figure the user ends up seeing includes every answer.
import { useAccessStore } from './access';
import { useUpdateStore } from './update';

// Shorter than the badge's minute: an answer takes seconds, and a minute-old balance after a
// paid answer reads as "the answer was free". Four queries a minute at most stay light.
export const ANSWER_REFRESH_MS = 15000;

let due: ReturnType<typeof setTimeout> | undefined;

/** Asks for the balance once the throttle allows, after an answer of the service finished. */
export function refreshBalanceAfterAnswer(now: number = Date.now()): void {
  if (due !== undefined || !useAccessStore.getState().kivoapiToken) return;
  const wait = Math.max(0, useUpdateStore.getState().lastUpdateUsage + ANSWER_REFRESH_MS - now);
  due = setTimeout(() => {
    due = undefined;
    void useUpdateStore.getState().updateUsage(true);
  }, wait);
}

/** For tests: forget a refresh that is due. */
export function cancelBalanceRefresh(): void {
  clearTimeout(due);
  due = undefined;
}
