import type { StorageValue } from 'zustand/middleware';
import type { UnreadableHandler } from './coalesced-storage';

/** The texts one write stores: records that changed (the store's own key last), keys to drop. */
export interface RecordWrite {
  entries: [string, string][];
  removed: string[];
}

/** How a store's envelope is kept as several stored records, and put together again. */
export interface RecordLayout {
  split(name: string, value: StorageValue<unknown>): RecordWrite;
  join(
    name: string,
    value: StorageValue<unknown>,
    readAll: (keys: string[]) => Promise<(string | null)[]>,
    onUnreadable: UnreadableHandler,
  ): Promise<StorageValue<unknown>>;
  /** Every key of the store known to be stored, its own included. */
  keys(name: string): string[];
  /** A write did not reach storage: the next one writes every record again. */
  forget(name: string): void;
}

export const sessionKey = (name: string, id: string) => `${name}:session:${id}`;

type SessionLike = { id?: unknown };

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * The chat store kept as one record per session plus a small record under the store's key
 * that lists the sessions (`sessionIds`) with the other fields. A streaming reply then stores
 * its own session a few times a second, and selecting a session stores only the small record,
 * where every change used to serialise and store the whole history (megabytes for long chats,
 * and as much work again in the web view's storage process).
 *
 * Sessions are changed in place by the chat store, so it tells the layout which one changed
 * (`noteChanged`); the text of every other session is reused from the last write. A record is
 * written only when its text differs from the one last stored.
 *
 * A store written by earlier versions holds its sessions inline; it is read as it is and takes
 * this form at its next write.
 */
export class SessionRecordsLayout implements RecordLayout {
  private readonly texts = new WeakMap<object, string>();
  private readonly stored = new Map<string, Map<string, string>>();

  noteChanged(session: object): void {
    this.texts.delete(session);
  }

  /** A session's stored text, made again only after the session changed. */
  textOf(session: object): string {
    let text = this.texts.get(session);
    if (text === undefined) {
      text = JSON.stringify(session);
      this.texts.set(session, text);
    }
    return text;
  }

  split(name: string, value: StorageValue<unknown>): RecordWrite {
    const stored = this.storedOf(name);
    const state = isRecord(value.state) ? value.state : undefined;
    const sessions = state?.sessions;
    if (!state || !Array.isArray(sessions) || !haveDistinctIds(sessions)) {
      // Not something records can be made of: stored whole, as earlier versions did.
      const removed = [...stored.keys()].filter((key) => key !== name);
      stored.clear();
      return this.changed(name, [[name, JSON.stringify(value)]], removed);
    }

    const entries: [string, string][] = [];
    const current = new Set<string>([name]);
    for (const session of sessions as Record<string, unknown>[]) {
      const key = sessionKey(name, session.id as string);
      current.add(key);
      entries.push([key, this.textOf(session)]);
    }
    const rest: Record<string, unknown> = { ...state, sessionIds: sessions.map((s) => s.id) };
    delete rest.sessions;
    entries.push([name, JSON.stringify({ ...value, state: rest })]);
    const removed = [...stored.keys()].filter((key) => !current.has(key));
    return this.changed(name, entries, removed);
  }

  async join(
    name: string,
    value: StorageValue<unknown>,
    readAll: (keys: string[]) => Promise<(string | null)[]>,
    onUnreadable: UnreadableHandler,
  ): Promise<StorageValue<unknown>> {
    const state = value.state;
    if (!isRecord(state) || !Array.isArray(state.sessionIds)) return value;
    const ids = state.sessionIds.filter((id): id is string => typeof id === 'string');
    const keys = ids.map((id) => sessionKey(name, id));
    const texts = await readAll(keys);
    const stored = this.storedOf(name);
    const sessions: unknown[] = [];
    for (const [index, key] of keys.entries()) {
      const text = texts[index];
      if (text === null) {
        console.error('[KivoAPI] phiên đã lưu không còn trong bộ nhớ', key);
        continue;
      }
      try {
        sessions.push(JSON.parse(text));
        stored.set(key, text);
      } catch {
        await onUnreadable(key, text);
      }
    }
    const joined: Record<string, unknown> = { ...state, sessions };
    delete joined.sessionIds;
    return { ...value, state: joined };
  }

  keys(name: string): string[] {
    return [...this.storedOf(name).keys()];
  }

  forget(name: string): void {
    this.stored.delete(name);
  }

  private storedOf(name: string): Map<string, string> {
    let stored = this.stored.get(name);
    if (!stored) this.stored.set(name, (stored = new Map()));
    return stored;
  }

  /** Keeps the entries whose text is new, and notes them as stored. */
  private changed(name: string, entries: [string, string][], removed: string[]): RecordWrite {
    const stored = this.storedOf(name);
    const fresh = entries.filter(([key, text]) => stored.get(key) !== text);
    for (const [key, text] of fresh) stored.set(key, text);
    for (const key of removed) stored.delete(key);
    return { entries: fresh, removed };
  }
}

function haveDistinctIds(sessions: unknown[]): sessions is SessionLike[] {
  const ids = new Set<string>();
  for (const session of sessions) {
    if (!isRecord(session) || typeof session.id !== 'string' || ids.has(session.id)) return false;
    ids.add(session.id);
  }
  return true;
}
