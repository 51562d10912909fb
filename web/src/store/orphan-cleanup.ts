import { ORPHAN_FILE_SYNC_DELAY_MS } from '../constants';
import { chatEffects } from './chat-effects';
import { collectSessionFileIds, type SessionRecord } from './chat-records';

/**
 * Tells the service which files the sessions still reference, so that it removes the rest.
 * Never sends an empty list: that would ask the service to delete every file.
 */
export async function orphanFileCleanup(sessions: SessionRecord[]): Promise<void> {
  try {
    const ids = new Set<string>();
    for (const session of sessions) {
      for (const id of collectSessionFileIds(session)) ids.add(id);
    }
    if (ids.size === 0) return;
    const result = await chatEffects().syncFileList([...ids]);
    if (result.deleted > 0) {
      console.log(
        '[KivoAPI] Đã dọn ' + result.deleted + ' file mồ côi (' + result.bytesFreed + ' bytes)',
      );
    }
  } catch (error) {
    console.error('[KivoAPI] đồng bộ file mồ côi thất bại', error);
  }
}

/** Runs the cleanup a little after start-up, over the sessions in memory by then. */
export function startOrphanFileCleanup(sessions: () => SessionRecord[]): void {
  setTimeout(() => void orphanFileCleanup(sessions()), ORPHAN_FILE_SYNC_DELAY_MS);
}
