import { reloadAfterPendingWrites } from '../utils/pending-writes';
import type { SessionRecord } from './chat-records';

export interface ToastAction {
  text: string;
  onClick: () => void;
}

/** What the start-up cleanup needs to know of a file kept on the service. */
export interface ServiceFileSummary {
  fileId: string;
  bytes: number;
  /** The service's time text. */
  createdAt: string;
  /** "" when the file belongs to no conversation. */
  topicId: string;
}

/**
 * What the chat store asks of other features: the toast of the interface, the service's file
 * API and the summaries. Those features install themselves here at start-up, which keeps the
 * store free of their code and lets tests observe the calls.
 */
export interface ChatEffects {
  showToast(content: string, action: ToastAction | undefined, durationMs: number): void;
  /** Deletes files on the service; best-effort. Answers the ids the service confirmed. */
  deleteFiles(fileIds: string[]): Promise<string[]>;
  /** The account's files on the service, or nothing when they cannot be listed. */
  listServiceFiles(): Promise<ServiceFileSummary[] | undefined>;
  summarizeSession(refreshTitle: boolean, session: SessionRecord): void;
  /** Binds a file on the service to a session's topic; best-effort. */
  attachFileToTopic(fileId: string, topicId: string): Promise<unknown>;
  reloadPage(): void;
}

const effects: ChatEffects = {
  showToast: () => {},
  deleteFiles: async () => [],
  listServiceFiles: async () => undefined,
  // Loaded on first use: the summaries need the chat store, which needs these effects.
  summarizeSession: (refreshTitle, session) => {
    void import('./chat-memory')
      .then(({ summarizeSession }) => summarizeSession(refreshTitle, session))
      .catch((error) => console.error('[Summarize] ', error));
  },
  attachFileToTopic: async () => undefined,
  reloadPage: () => reloadAfterPendingWrites(),
};

export function configureChatEffects(overrides: Partial<ChatEffects>): void {
  Object.assign(effects, overrides);
}

export function chatEffects(): ChatEffects {
  return effects;
}
