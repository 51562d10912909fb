import { readBackup, writeBackup } from './backup';
import { normaliseSessions } from './chat-normalise';
import type { SessionRecord } from './chat-records';
import type { ModelConfig } from './model-config';

/** How many deletions are remembered; older ones have long left every backup. */
export const DELETION_MEMORY = 200;

export function recordDeletion(ids: readonly string[] | undefined, id: string): string[] {
  return [...(ids ?? []).filter((known) => known !== id), id].slice(-DELETION_MEMORY);
}

export function forgetDeletion(ids: readonly string[] | undefined, id: string): string[] {
  return (ids ?? []).filter((known) => known !== id);
}

/**
 * Ends replies that were still arriving when the program stopped: the text that had arrived
 * stays, and the reply says it was interrupted instead of waiting for ever.
 */
export function finishInterruptedReplies(sessions: SessionRecord[]): void {
  for (const session of sessions) {
    for (const message of session.messages) {
      if (!message.streaming) continue;
      message.streaming = false;
      message.thinking = false;
      message.interrupted = true;
    }
  }
}

interface ChatStoreLike {
  getState(): {
    sessions: SessionRecord[];
    deletedSessionIds?: string[];
    update(updater: (s: { sessions: SessionRecord[] }) => void): void;
  };
}

/**
 * Start-up check of the chat store: back up sessions that came back with messages, or bring
 * the sessions back from the backup when none did — except those the user deleted, which the
 * backup may still hold when the program ended right after the deletion.
 */
export async function restoreFromBackupIfLost(
  store: ChatStoreLike,
  modelConfig: ModelConfig,
): Promise<void> {
  try {
    const { sessions, deletedSessionIds } = store.getState();
    if (sessions.some((s) => (s.messages?.length ?? 0) > 0)) {
      await writeBackup(sessions);
      return;
    }
    const backup = await readBackup();
    if (!backup) return;
    const deleted = new Set(deletedSessionIds ?? []);
    const restored = normaliseSessions(backup.sessions, modelConfig).filter(
      (session) => !deleted.has(session.id),
    );
    if (restored.length === 0) return;
    finishInterruptedReplies(restored);
    console.warn('[KivoAPI] Phát hiện lịch sử chat bị mất — khôi phục từ bản sao lưu');
    store.getState().update((state) => {
      state.sessions = restored;
    });
  } catch (error) {
    console.error('[KivoAPI] khôi phục lịch sử chat thất bại', error);
  }
}
