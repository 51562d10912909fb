import type { NavigateFunction } from 'react-router-dom';
import { useChatStore } from '../../store';
import type { ChatCommandName } from '../../utils/chat-commands';

/** Runs a typed command against the current session. */
export function runChatCommand(name: ChatCommandName, navigate: NavigateFunction): void {
  const store = useChatStore.getState();
  switch (name) {
    case 'new':
      store.newSession();
      break;
    case 'newm':
      navigate('/new-chat');
      break;
    case 'next':
      store.nextSession(1);
      break;
    case 'prev':
      store.nextSession(-1);
      break;
    case 'clear':
      store.updateTargetSession(store.currentSession(), (session) => {
        session.clearContextIndex = session.messages.length;
      });
      break;
    case 'fork':
      store.forkSession();
      break;
    case 'del':
      store.deleteSession(store.currentSessionIndex);
      break;
  }
}
