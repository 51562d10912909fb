// How a remote copy of the application state is folded into the local one, part by part. Every
// function changes the local part in place; the remote part is a copy made for the merge.
import { deepMerge, isRecord, type PlainRecord } from './deep-merge';

type Message = PlainRecord & { id?: unknown; date?: unknown };
type Session = PlainRecord & { id?: unknown; messages: Message[]; lastUpdate?: unknown };

const messagesOf = (session: PlainRecord): Message[] =>
  Array.isArray(session.messages) ? (session.messages as Message[]) : [];

const timeOf = (value: unknown): number => (typeof value === 'number' ? value : 0);

/**
 * Oldest first by `date` read as a time. A date that cannot be read (a locale format the
 * parser does not know, or a synthesized message's "") takes the time of the message before
 * it, so it stays where it was relative to its neighbours and the order is well defined.
 */
export function orderByDate(messages: Message[]): Message[] {
  let previous = -Infinity;
  const keyed = messages.map((message, index) => {
    const time = typeof message?.date === 'string' ? Date.parse(message.date) : NaN;
    if (!Number.isNaN(time)) previous = time;
    return { message, index, key: Number.isNaN(time) ? previous : time };
  });
  keyed.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : a.index - b.index));
  return keyed.map((entry) => entry.message);
}

export function mergeChatPart(local: PlainRecord, remote: PlainRecord): void {
  const sessions = (Array.isArray(local.sessions) ? local.sessions : []) as Session[];
  local.sessions = sessions;
  const byId = new Map(sessions.filter(isRecord).map((session) => [session.id, session]));

  for (const incoming of Array.isArray(remote.sessions) ? remote.sessions : []) {
    if (!isRecord(incoming) || messagesOf(incoming).length === 0) continue;
    const existing = byId.get(incoming.id);
    if (!existing) {
      sessions.push(incoming as Session);
      byId.set(incoming.id, incoming as Session);
      continue;
    }
    const messages = messagesOf(existing);
    const known = new Set(messages.map((message) => message?.id));
    for (const message of messagesOf(incoming)) {
      if (known.has(message?.id)) continue;
      known.add(message?.id);
      messages.push(message);
    }
    existing.messages = orderByDate(messages);
  }

  sessions.sort((a, b) => timeOf(b?.lastUpdate) - timeOf(a?.lastUpdate));
  const index = typeof local.currentSessionIndex === 'number' ? local.currentSessionIndex : 0;
  local.currentSessionIndex = Math.max(0, Math.min(index, sessions.length - 1));
}

/** The remote map overlaid by the local one: the local entry wins for the same key. */
export function mergeRecordMap(local: PlainRecord, remote: PlainRecord, field: string): void {
  const remoteMap = isRecord(remote[field]) ? remote[field] : {};
  const localMap = isRecord(local[field]) ? local[field] : {};
  local[field] = { ...remoteMap, ...localMap };
}

/** The part changed last wins: its values are merged over the other's, into the local part. */
export function mergeNewerPart(local: PlainRecord, remote: PlainRecord): void {
  if (timeOf(remote.lastUpdateTime) > timeOf(local.lastUpdateTime)) {
    deepMerge(local, remote);
    return;
  }
  Object.assign(local, deepMerge(remote, local));
}

// Secrets that identify this installation's accounts: a file or a sync server may fill an empty
// one, never replace one the user set here (the next request would go out with it).
const CREDENTIAL = /(ApiKey|ApiSecret|SecretKey|SecretId|Token)$|^accessCode$/;

const isSet = (value: unknown) => value !== undefined && value !== null && value !== '';

/**
 * Puts back every credential the local access part had, with the account record and the
 * address that belong to it: an address from elsewhere would receive the local secret.
 */
export function keepLocalCredentials(merged: PlainRecord, local: PlainRecord): void {
  const setHere = Object.keys(local).filter((key) => CREDENTIAL.test(key) && isSet(local[key]));
  for (const key of setHere) merged[key] = local[key];
  const prefixes = setHere.map((key) => key.replace(CREDENTIAL, ''));
  for (const key of Object.keys(local)) {
    if (!key.endsWith('Url')) continue;
    const prefix = key.slice(0, -'Url'.length);
    if (prefixes.includes(prefix)) merged[key] = local[key];
  }
  if (isSet(local.kivoapiToken) && 'kivoapiUser' in local) merged.kivoapiUser = local.kivoapiUser;
}
