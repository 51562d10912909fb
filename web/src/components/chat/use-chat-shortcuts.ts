import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import { messageText, useChatStore, type MessageRecord } from '../../store';
import { RequestControllerPool } from '../../store/request-controllers';
import { chatShortcutFor, type ChatShortcut } from '../../utils/shortcut-keys';
import { copyToClipboard } from '../markdown/clipboard';

const NEW_SESSION_DELAY_MS = 10;

/** Keys that work anywhere on the page while the chat is shown. */
export function useChatShortcuts(
  inputRef: React.RefObject<HTMLTextAreaElement>,
  windowMessages: () => MessageRecord[],
) {
  const navigate = useNavigate();
  useEffect(() => {
    const run: Record<ChatShortcut, () => void> = {
      'new-session': () =>
        setTimeout(() => {
          useChatStore.getState().newSession();
          navigate('/chat');
        }, NEW_SESSION_DELAY_MS),
      'focus-input': () => inputRef.current?.focus(),
      'copy-last-code': () => {
        const buttons = document.querySelectorAll<HTMLButtonElement>('.copy-code-button');
        buttons[buttons.length - 1]?.click();
      },
      'copy-last-reply': () => {
        const last = windowMessages()
          .filter((m) => m.role !== 'user')
          .pop();
        if (last) void copyToClipboard(messageText(last));
      },
      'toggle-context': () => {
        const store = useChatStore.getState();
        store.updateTargetSession(store.currentSession(), (session) => {
          if (session.clearContextIndex === session.messages.length) {
            delete session.clearContextIndex;
          } else {
            session.clearContextIndex = session.messages.length;
            session.memoryPrompt = '';
          }
        });
      },
      stop: () => RequestControllerPool.stopAll(),
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.defaultPrevented) return;
      const shortcut = chatShortcutFor(e, {
        inputEmpty: !inputRef.current?.value,
        replying: useChatStore
          .getState()
          .currentSession()
          .messages.some((m) => m.streaming),
        dialogOpen: document.querySelector('[role="dialog"]') !== null,
      });
      if (!shortcut) return;
      e.preventDefault();
      run[shortcut]();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [inputRef, windowMessages, navigate]);
}
