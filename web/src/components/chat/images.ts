import { MAX_ATTACHED_IMAGES } from './ChatComposer';

/** Adds new images after the ones attached and keeps the first three. */
export function appendImages<T>(current: T[], added: T[]): T[] {
  return [...current, ...added].slice(0, MAX_ATTACHED_IMAGES);
}
