import { ORPHAN_FILE_SYNC_DELAY_MS } from '../constants';
import { chatEffects, type ServiceFileSummary } from './chat-effects';
import { collectSessionFileIds, type SessionRecord } from './chat-records';

/**
 * How much older than a moment a file's service time must be to count as made before it:
 * the service's clock and this computer's need not agree to the second.
 */
export const CLOCK_MARGIN_MS = 2 * 60 * 1000;

// Files made after this page started belong to what happens now, not to an earlier run.
const pageStartedAt = Date.now();

/**
 * The files of the account that no conversation here needs any more. Another installation of
 * the same account may have attached files this one has not received yet, so a file counts as
 * orphaned only when this installation can tell: it belongs to no conversation, or to one held
 * here that had already moved on when the file was made, and it is older than this run.
 */
export function orphanedFiles(
  files: ServiceFileSummary[],
  sessions: SessionRecord[],
  startedAt: number = pageStartedAt,
): ServiceFileSummary[] {
  const referenced = new Set(sessions.flatMap(collectSessionFileIds));
  const lastUpdateOf = new Map(sessions.map((session) => [session.id, session.lastUpdate]));
  return files.filter((file) => {
    if (!file.fileId || referenced.has(file.fileId)) return false;
    const created = Date.parse(file.createdAt);
    if (Number.isNaN(created)) return false;
    let seenUntil = startedAt;
    if (file.topicId) {
      const lastUpdate = lastUpdateOf.get(file.topicId);
      // A conversation this installation does not hold is another installation's business.
      if (lastUpdate === undefined) return false;
      seenUntil = Math.min(seenUntil, lastUpdate);
    }
    return created < seenUntil - CLOCK_MARGIN_MS;
  });
}

/**
 * Removes the account's files that the conversations here no longer reference. Asks nothing of
 * the service when no conversation references any file: a new or emptied installation must
 * never be the reason files go.
 */
export async function orphanFileCleanup(
  sessions: SessionRecord[],
  startedAt: number = pageStartedAt,
): Promise<void> {
  try {
    if (!sessions.some((session) => collectSessionFileIds(session).length > 0)) return;
    const files = await chatEffects().listServiceFiles();
    if (!files) throw new Error('the file list could not be read');
    const orphans = orphanedFiles(files, sessions, startedAt);
    if (orphans.length === 0) return;
    const deleted = new Set(await chatEffects().deleteFiles(orphans.map((f) => f.fileId)));
    const bytesFreed = orphans
      .filter((file) => deleted.has(file.fileId))
      .reduce((sum, file) => sum + file.bytes, 0);
    if (deleted.size > 0) {
      console.log('[KivoAPI] Đã dọn ' + deleted.size + ' file mồ côi (' + bytesFreed + ' bytes)');
    }
  } catch (error) {
    console.error('[KivoAPI] đồng bộ file mồ côi thất bại', error);
  }
}

/** Runs the cleanup a little after start-up, over the sessions in memory by then. */
export function startOrphanFileCleanup(sessions: () => SessionRecord[]): void {
  setTimeout(() => void orphanFileCleanup(sessions()), ORPHAN_FILE_SYNC_DELAY_MS);
}
