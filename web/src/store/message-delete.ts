// Deleting one message, with the same Undo a deleted chat offers.
import { DELETE_UNDO_TOAST_MS } from '../constants';
import Locale from '../locales';
import { useChatStore } from './chat';
import { chatEffects } from './chat-effects';
import type { SessionRecord } from './chat-records';

/** Removes the message and offers, as long as a deleted chat's Undo, to put it back. */
export function deleteMessageWithUndo(session: Pick<SessionRecord, 'id'>, messageId: string): void {
  const store = useChatStore.getState();
  let removed: SessionRecord['messages'][number] | undefined;
  let previousId: string | undefined;
  store.updateTargetSession(session, (s) => {
    const index = s.messages.findIndex((m) => m.id === messageId);
    if (index < 0) return;
    removed = s.messages[index];
    previousId = s.messages[index - 1]?.id;
    s.messages = s.messages.filter((m) => m.id !== messageId);
  });
  if (!removed) return;
  const message = removed;

  chatEffects().showToast(
    Locale.Chat.MessageDeleted,
    {
      text: Locale.Home.Revert,
      onClick() {
        // Back after the message that stood before it: messages may have come since.
        useChatStore.getState().updateTargetSession(session, (s) => {
          if (s.messages.some((m) => m.id === message.id)) return;
          const after = previousId ? s.messages.findIndex((m) => m.id === previousId) + 1 : 0;
          s.messages = [...s.messages.slice(0, after), message, ...s.messages.slice(after)];
        });
      },
    },
    DELETE_UNDO_TOAST_MS,
  );
}
