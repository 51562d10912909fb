import { UNFINISHED_INPUT_KEY_PREFIX } from '../../constants';
import { pageLocalStorage } from '../../utils/safe-local-storage';

const key = (sessionId: string) => UNFINISHED_INPUT_KEY_PREFIX + sessionId;

/** Takes the text left in a session's box last time; the key is removed. */
export function takeUnsentInput(sessionId: string): string {
  const storage = pageLocalStorage();
  const text = storage.getItem(key(sessionId)) ?? '';
  storage.removeItem(key(sessionId));
  return text;
}

export function keepUnsentInput(sessionId: string, text: string): void {
  pageLocalStorage().setItem(key(sessionId), text);
}
