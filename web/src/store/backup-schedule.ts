import { registerPendingWrites } from '../utils/pending-writes';
import { writeBackup } from './backup';
import type { SessionRecord } from './chat-records';

/** A backup is a safety copy: while replies stream, one every few seconds is enough. */
export const BACKUP_INTERVAL_MS = 3000;

type Timer = ReturnType<typeof setTimeout>;

let timer: Timer | undefined;
let source: (() => SessionRecord[]) | undefined;
let stopped = false;

/** Backs up the sessions the source gives at the end of the current interval. */
export function scheduleBackup(sessions: () => SessionRecord[]): void {
  if (stopped) return;
  source = sessions;
  if (timer === undefined) timer = setTimeout(() => void flushBackup(), BACKUP_INTERVAL_MS);
}

/** Writes a scheduled backup now. */
export async function flushBackup(): Promise<void> {
  if (timer !== undefined) clearTimeout(timer);
  timer = undefined;
  const take = source;
  source = undefined;
  if (take && !stopped) await writeBackup(take());
}

/** Drops a scheduled backup and refuses new ones: the data is about to be erased. */
export function stopBackups(): void {
  stopped = true;
  if (timer !== undefined) clearTimeout(timer);
  timer = undefined;
  source = undefined;
}

registerPendingWrites(flushBackup);
