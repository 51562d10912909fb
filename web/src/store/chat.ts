import {
  DELETE_UNDO_TOAST_MS,
  SESSION_FILE_DELETE_DELAY_MS,
  StoreKey,
  STORE_VERSION,
} from '../constants';
import Locale from '../locales';
import { deepClone } from '../utils/clone';
import { newId } from '../utils/id';
import { pageLocalStorage } from '../utils/safe-local-storage';
import { deleteBackup } from './backup';
import { scheduleBackup, stopBackups } from './backup-schedule';
import { chatEffects } from './chat-effects';
import { migrateChatState, type OfficeFileMove } from './chat-migrate';
import {
  collectSessionFileIds,
  createEmptySession,
  createMessage,
  type AttachmentRef,
  type Mask,
  type MessageRecord,
  type SessionRecord,
} from './chat-records';
import { assembleContext } from './chat-context';
import { normaliseChatData } from './chat-normalise';
import {
  finishInterruptedReplies,
  forgetDeletion,
  recordDeletion,
  restoreFromBackupIfLost,
} from './chat-startup';
import { useAppConfig } from './config';
import { startOrphanFileCleanup } from './orphan-cleanup';
import { createPersistStore } from './persist';
import { chatSessionRecords, keyValueStorage, persistedStoreStorage } from './storage';
import { flushBackup } from './backup-schedule';

export * from './chat-records';

function globalModelConfig() {
  return useAppConfig.getState().modelConfig;
}

// Until the stored sessions are in place, the sessions in memory are the initial ones, and
// a backup of them would replace the backup of the real history.
let backupReady = false;

// Office documents that a migration is moving out of the stored messages.
let pendingOfficeFileMoves: OfficeFileMove[] = [];

const initialChatState = {
  sessions: [createEmptySession(globalModelConfig())],
  currentSessionIndex: 0,
  lastInput: '',
  /** Ids of sessions the user deleted lately, which a backup or sync must not bring back. */
  deletedSessionIds: [] as string[],
};

export type ChatState = typeof initialChatState;

export const useChatStore = createPersistStore(
  initialChatState,
  (set, _get) => {
    const methods = {
      currentSession(): SessionRecord {
        const { sessions } = get();
        let index = get().currentSessionIndex;
        const clamped = Math.min(sessions.length - 1, Math.max(0, index));
        if (clamped !== index) {
          set(() => ({ currentSessionIndex: clamped }));
          index = clamped;
        }
        return sessions[index];
      },

      selectSession(index: number): void {
        set({ currentSessionIndex: index });
      },

      nextSession(delta: number): void {
        const count = get().sessions.length;
        const limit = (x: number) => (x + count) % count;
        get().selectSession(limit(get().currentSessionIndex + delta));
      },

      moveSession(from: number, to: number): void {
        set((state) => {
          const { sessions, currentSessionIndex: current } = state;
          const next = sessions.slice();
          const [moved] = next.splice(from, 1);
          next.splice(to, 0, moved);

          let index = current;
          if (current === from) index = to;
          else if (current > from && current <= to) index = current - 1;
          else if (current < from && current >= to) index = current + 1;
          return { sessions: next, currentSessionIndex: index };
        });
      },

      newSession(mask?: Mask): void {
        const session = createEmptySession(globalModelConfig());
        if (mask) {
          const copy = deepClone(mask);
          session.mask = {
            ...copy,
            modelConfig: { ...globalModelConfig(), ...copy.modelConfig },
          };
          session.topic = copy.name;
        }
        set((state) => ({ currentSessionIndex: 0, sessions: [session, ...state.sessions] }));
      },

      forkSession(): void {
        const current = get().currentSession();
        if (!current) return;
        const fork = createEmptySession(globalModelConfig());
        fork.topic = current.topic;
        fork.messages = deepClone(current.messages).map((m) => ({ ...m, id: newId() }));
        fork.mask = { ...deepClone(current.mask), modelConfig: { ...current.mask.modelConfig } };
        set((state) => ({ currentSessionIndex: 0, sessions: [fork, ...state.sessions] }));
      },

      deleteSession(index: number): void {
        const { sessions, currentSessionIndex } = get();
        const deleted = sessions[index];
        if (!deleted) return;
        const wasOnlySession = sessions.length === 1;

        const fileIds = collectSessionFileIds(deleted);
        let fileDeletion: ReturnType<typeof setTimeout> | undefined;
        if (fileIds.length > 0) {
          fileDeletion = setTimeout(() => {
            fileDeletion = undefined;
            chatEffects()
              .deleteFiles(fileIds)
              .catch((error) => console.error('[KivoAPI] xoá file của phiên thất bại', error));
          }, SESSION_FILE_DELETE_DELAY_MS);
        }

        const remaining = sessions.slice();
        remaining.splice(index, 1);
        let nextIndex = Math.min(
          currentSessionIndex - (index < currentSessionIndex ? 1 : 0),
          remaining.length - 1,
        );
        if (wasOnlySession) {
          nextIndex = 0;
          remaining.push(createEmptySession(globalModelConfig()));
        }

        const previous = { currentSessionIndex, sessions: sessions.slice() };
        set((state) => ({
          currentSessionIndex: nextIndex,
          sessions: remaining,
          deletedSessionIds: recordDeletion(state.deletedSessionIds, deleted.id),
        }));
        // A deletion is stored at once, in the store and the backup alike: a program ended a
        // moment later must not find the session in either copy.
        persistDeletion();

        chatEffects().showToast(
          Locale.Home.DeleteToast,
          {
            text: Locale.Home.Revert,
            onClick() {
              if (fileDeletion !== undefined) clearTimeout(fileDeletion);
              fileDeletion = undefined;
              set((state) => ({
                ...previous,
                deletedSessionIds: forgetDeletion(state.deletedSessionIds, deleted.id),
              }));
              persistDeletion();
            },
          },
          DELETE_UNDO_TOAST_MS,
        );
      },

      updateTargetSession(
        target: Pick<SessionRecord, 'id'>,
        updater: (session: SessionRecord) => void,
      ): void {
        const sessions = get().sessions;
        const index = sessions.findIndex((s) => s.id === target.id);
        if (index < 0) return;
        updater(sessions[index]);
        // Changed in place: its stored record must be made again.
        chatSessionRecords.noteChanged(sessions[index]);
        set(() => ({ sessions: sessions.slice() }));
        if (backupReady) scheduleBackup(() => get().sessions);
      },

      onNewMessage(message: MessageRecord, target: SessionRecord): void {
        get().updateTargetSession(target, (session) => {
          session.messages = session.messages.concat();
          session.lastUpdate = Date.now();
        });
        get().updateStat(message, target);
        get().summarizeSession(false, target);
      },

      updateStat(message: MessageRecord, target: SessionRecord): void {
        get().updateTargetSession(target, (session) => {
          session.stat.charCount += message.content?.length ?? 0;
        });
      },

      summarizeSession(refreshTitle = false, target: SessionRecord): void {
        chatEffects().summarizeSession(refreshTitle, target);
      },

      getMemoryPrompt(): MessageRecord | undefined {
        const session = get().currentSession();
        if (!session?.memoryPrompt) return undefined;
        return createMessage({
          role: 'system',
          content: Locale.Store.Prompt.History(session.memoryPrompt),
          date: '',
        });
      },

      /** The context of the current session's next request. */
      getMessagesWithMemory(): MessageRecord[] {
        return assembleContext(get().currentSession(), get().getMemoryPrompt());
      },

      /** Sends typed input in the current session; resolves once the request has started. */
      async onUserInput(
        content: string,
        attachImages?: string[],
        isMcpResponse?: boolean,
        attachments?: AttachmentRef[],
        imageFiles?: File[],
        forceImage?: boolean,
      ): Promise<void> {
        // Loaded on use: the sending code imports this store, and the clients with it.
        const send = await import('./chat-send');
        return send.onUserInput(
          content,
          attachImages,
          isMcpResponse,
          attachments,
          imageFiles,
          forceImage,
        );
      },

      setLastInput(lastInput: string): void {
        set({ lastInput });
      },

      async clearAllData(): Promise<void> {
        await deleteFilesOfAllSessions(get().sessions);
        // Writes still held back would bring the erased data back before the reload.
        persistedStoreStorage.close();
        stopBackups();
        await keyValueStorage.clear();
        try {
          pageLocalStorage().clear();
        } catch {
          // Already cleared by the storage adapter as far as it could.
        }
        await deleteBackup();
        chatEffects().reloadPage();
      },
    };
    const get = () => ({ ..._get(), ...methods });
    const persistDeletion = () => {
      void persistedStoreStorage.flush(StoreKey.Chat);
      if (!backupReady) return;
      scheduleBackup(() => get().sessions);
      void flushBackup();
    };
    return methods;
  },
  {
    name: StoreKey.Chat,
    version: STORE_VERSION[StoreKey.Chat],
    // A stored list without sessions would leave nothing to show; keep the new session then.
    // Replies still marked as arriving were cut off when the program ended: no request of this
    // page is behind them.
    merge(persisted, current) {
      const stored = normaliseChatData(persisted, globalModelConfig()) as unknown as ChatState;
      finishInterruptedReplies(stored.sessions);
      const sessions = stored.sessions.length > 0 ? stored.sessions : current.sessions;
      return { ...current, ...stored, sessions };
    },
    migrate(persistedState, version) {
      const { state, officeFileMoves } = migrateChatState(
        normaliseChatData(persistedState, globalModelConfig()),
        version,
        globalModelConfig(),
      );
      pendingOfficeFileMoves = officeFileMoves;
      return state as unknown as ChatState;
    },
    async onHydrated(store, loaded) {
      try {
        applyOfficeFileMoves(store, pendingOfficeFileMoves);
        pendingOfficeFileMoves = [];
        if (loaded) startOrphanFileCleanup(() => store.getState().sessions);
        // Unreadable stored data counts as lost too: the backup is then the only copy left.
        await restoreFromBackupIfLost(store, globalModelConfig());
      } finally {
        backupReady = true;
      }
    },
  },
);

// Long enough for the service to take the deletions, short enough not to hold up the clearing.
const CLEAR_FILE_DELETE_WAIT_MS = 5000;

/**
 * Clearing all data takes the sessions' files off the service too, unless the sessions were
 * synced to a cloud copy: restored from there, they would point at files that are gone.
 */
async function deleteFilesOfAllSessions(sessions: SessionRecord[]): Promise<void> {
  const fileIds = [...new Set(sessions.flatMap(collectSessionFileIds))];
  if (fileIds.length === 0) return;
  try {
    const { useSyncStore } = await import('./sync');
    if (useSyncStore.getState().lastSyncTime > 0) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    await Promise.race([
      chatEffects().deleteFiles(fileIds),
      new Promise((resolve) => (timer = setTimeout(resolve, CLEAR_FILE_DELETE_WAIT_MS))),
    ]);
    clearTimeout(timer);
  } catch (error) {
    console.error('[KivoAPI] xoá file khi xoá dữ liệu thất bại', error);
  }
}

/** Swaps each moved document's embedded data for its id, in the live sessions. */
function applyOfficeFileMoves(store: typeof useChatStore, moves: OfficeFileMove[]): void {
  for (const move of moves) {
    void move.fileId.then((fileId) => {
      const session = store.getState().sessions.find((s) => s.id === move.sessionId);
      const message = session?.messages.find((m) => m.id === move.messageId);
      const entry = message?.officeFiles?.find((f) => !f.fileId && f.dataUrl === move.dataUrl);
      if (!entry) return;
      entry.fileId = fileId;
      delete entry.dataUrl;
      chatSessionRecords.noteChanged(session!);
    });
  }
}

export type ChatStore = ReturnType<typeof useChatStore.getState>;
