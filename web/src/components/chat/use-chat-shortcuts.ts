import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import { messageText, useChatStore, type MessageRecord } from '../../store';
import { copyToClipboard } from '../markdown/clipboard';

const NEW_SESSION_DELAY_MS = 10;

/** Keys that work anywhere on the page while the chat is shown. */
export function useChatShortcuts(
  inputRef: React.RefObject<HTMLTextAreaElement>,
  windowMessages: () => MessageRecord[],
) {
  const navigate = useNavigate();
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const mod = e.ctrlKey || e.metaKey;
      const key = e.key.toLowerCase();
      if (mod && e.shiftKey && key === 'o') {
        e.preventDefault();
        setTimeout(() => {
          useChatStore.getState().newSession();
          navigate('/chat');
        }, NEW_SESSION_DELAY_MS);
      } else if (e.shiftKey && e.key === 'Escape') {
        e.preventDefault();
        inputRef.current?.focus();
      } else if (mod && e.shiftKey && (e.key === ';' || e.key === ':' || e.code === 'Semicolon')) {
        e.preventDefault();
        const buttons = document.querySelectorAll<HTMLButtonElement>('.copy-code-button');
        buttons[buttons.length - 1]?.click();
      } else if (mod && e.shiftKey && key === 'c') {
        e.preventDefault();
        const last = windowMessages()
          .filter((m) => m.role !== 'user')
          .pop();
        if (last) void copyToClipboard(messageText(last));
      } else if (mod && e.shiftKey && e.key === 'Backspace') {
        e.preventDefault();
        const store = useChatStore.getState();
        store.updateTargetSession(store.currentSession(), (session) => {
          if (session.clearContextIndex === session.messages.length) {
            delete session.clearContextIndex;
          } else {
            session.clearContextIndex = session.messages.length;
            session.memoryPrompt = '';
          }
        });
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [inputRef, windowMessages, navigate]);
}
