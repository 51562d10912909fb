import { usePromptStore } from '../../store';
import type { PromptHint } from './PromptHints';

export const PROMPT_HINT_MAX_LENGTH = 30;
export const PROMPT_HINT_WAIT_MS = 100;

/** Whether a typed text asks the prompt library for hints. */
export function wantsPromptHints(text: string): boolean {
  return text.trim().length < PROMPT_HINT_MAX_LENGTH && text.startsWith('/');
}

/** Library prompts whose titles match what follows the "/". */
export function promptHints(text: string): PromptHint[] {
  return usePromptStore
    .getState()
    .search(text.slice(1))
    .map(({ title, content }) => ({ title, content }));
}

export interface Debounced<A extends unknown[]> {
  (...args: A): void;
  cancel(): void;
}

/**
 * Runs the first call of a burst at once and its last call once `waitMs` pass without another,
 * so the hints answer the first key at once and settle on the final text.
 */
export function debounceEdges<A extends unknown[]>(
  fn: (...args: A) => void,
  waitMs: number,
): Debounced<A> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let pending: A | undefined;
  const flush = () => {
    timer = undefined;
    if (!pending) return;
    const args = pending;
    pending = undefined;
    fn(...args);
  };
  const debounced = (...args: A) => {
    if (timer === undefined) fn(...args);
    else pending = args;
    clearTimeout(timer);
    timer = setTimeout(flush, waitMs);
  };
  debounced.cancel = () => {
    clearTimeout(timer);
    timer = undefined;
    pending = undefined;
  };
  return debounced;
}
