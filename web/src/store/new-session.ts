// "New chat" on a chat that holds nothing yet takes that chat instead of stacking another
// empty one above it.
import { useChatStore } from './chat';
import { createEmptySession, type Mask, type SessionRecord } from './chat-records';
import { deepClone } from '../utils/clone';
import { useAppConfig } from './config';

/** A chat the user has not written in: no messages and no persona prompts of its own. */
export function isUnusedSession(session: SessionRecord | undefined): session is SessionRecord {
  return (
    session !== undefined &&
    session.messages.length === 0 &&
    session.mask.context.length === 0 &&
    !session.memoryPrompt
  );
}

/**
 * Opens a new chat, with `mask` when given. An unused current chat becomes the new chat (its
 * persona and topic start afresh) instead of staying behind it as another empty chat.
 */
export function openNewSession(mask?: Mask): void {
  const store = useChatStore.getState();
  const current = store.currentSession();
  if (!isUnusedSession(current)) {
    store.newSession(mask);
    return;
  }
  const modelConfig = useAppConfig.getState().modelConfig;
  const fresh = createEmptySession(modelConfig);
  if (mask) {
    const copy = deepClone(mask);
    fresh.mask = { ...copy, modelConfig: { ...modelConfig, ...copy.modelConfig } };
    fresh.topic = copy.name;
  }
  store.updateTargetSession(current, (session) => {
    session.mask = fresh.mask;
    session.topic = fresh.topic;
    session.lastUpdate = fresh.lastUpdate;
  });
}
