import { storeOfficeFile } from '../kivoapi/office-files';
import { deepClone } from '../utils/clone';
import { newId } from '../utils/id';
import { createEmptySession, type SessionRecord } from './chat-records';
import type { ModelConfig } from './model-config';

export interface StoredChatState {
  sessions: SessionRecord[];
  currentSessionIndex?: number;
  lastInput?: string;
  [field: string]: unknown;
}

export interface OfficeFileMove {
  sessionId: string;
  messageId: string;
  dataUrl: string;
  /** Resolves to the id in the office-file store. */
  fileId: Promise<string>;
}

/**
 * Starts moving office documents that older versions embedded in messages into the
 * office-file store. The caller swaps each entry's `dataUrl` for the id once it is known.
 */
export function moveEmbeddedOfficeFiles(sessions: SessionRecord[]): OfficeFileMove[] {
  const moves: OfficeFileMove[] = [];
  for (const session of sessions) {
    for (const message of session.messages ?? []) {
      for (const file of message.officeFiles ?? []) {
        if (file.fileId || !file.dataUrl) continue;
        moves.push({
          sessionId: session.id,
          messageId: message.id,
          dataUrl: file.dataUrl,
          fileId: storeOfficeFile({
            filename: file.filename,
            mimeType: file.mimeType,
            size: file.bytes ?? 0,
            dataUrl: file.dataUrl,
            previewText: file.previewText,
          }),
        });
      }
    }
  }
  return moves;
}

/** Brings a stored chat state of any older version up to the current one. */
export function migrateChatState(
  persistedState: unknown,
  version: number,
  globalModelConfig: ModelConfig,
): { state: StoredChatState; officeFileMoves: OfficeFileMove[] } {
  const state = deepClone(persistedState) as StoredChatState;
  state.sessions = state.sessions ?? [];

  if (version < 2) {
    state.sessions = state.sessions.map((old) => {
      const session = createEmptySession(globalModelConfig);
      session.topic = old.topic;
      session.messages = deepClone(old.messages ?? []);
      session.mask.modelConfig.sendMemory = true;
      session.mask.modelConfig.historyMessageCount = 4;
      session.mask.modelConfig.compressMessageLengthThreshold = 1000;
      return session;
    });
  }

  if (version < 3) {
    for (const session of state.sessions) {
      session.id = newId();
      for (const message of session.messages ?? []) message.id = newId();
    }
  }

  if (version < 3.1) {
    for (const session of state.sessions) {
      const config = session.mask.modelConfig;
      if (config.enableInjectSystemPrompts === undefined) {
        config.enableInjectSystemPrompts = globalModelConfig.enableInjectSystemPrompts;
      }
    }
  }

  if (version < 3.2) {
    for (const session of state.sessions) {
      session.mask.modelConfig.compressModel = globalModelConfig.compressModel;
      session.mask.modelConfig.compressProviderName = globalModelConfig.compressProviderName;
    }
  }

  if (version < 3.3) {
    for (const session of state.sessions) {
      session.mask.modelConfig.compressModel = '';
      session.mask.modelConfig.compressProviderName = '';
    }
  }

  const officeFileMoves = version < 3.4 ? moveEmbeddedOfficeFiles(state.sessions) : [];
  return { state, officeFileMoves };
}
