import { readBackup, writeBackup } from './backup';
import type { SessionRecord } from './chat-records';

interface ChatStoreLike {
  getState(): {
    sessions: SessionRecord[];
    update(updater: (s: { sessions: SessionRecord[] }) => void): void;
  };
}

/**
 * Start-up check of the chat store: back up sessions that came back with messages, or bring
 * the sessions back from the backup when none did.
 */
export async function restoreFromBackupIfLost(store: ChatStoreLike): Promise<void> {
  try {
    const sessions = store.getState().sessions;
    if (sessions.some((s) => (s.messages?.length ?? 0) > 0)) {
      await writeBackup(sessions);
      return;
    }
    const backup = await readBackup();
    if (!backup || backup.sessions.length === 0) return;
    console.warn('[KivoAPI] Phát hiện lịch sử chat bị mất — khôi phục từ bản sao lưu');
    store.getState().update((state) => {
      state.sessions = backup.sessions;
    });
  } catch (error) {
    console.error('[KivoAPI] khôi phục lịch sử chat thất bại', error);
  }
}
