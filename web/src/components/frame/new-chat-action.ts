import type { NavigateFunction } from 'react-router-dom';
import { useAppConfig } from '../../store';
import { openNewSession } from '../../store/new-session';

/**
 * The "New Chat" action: the mask page while its splash setting is on (the page itself offers
 * to stop showing it), otherwise a chat at once, reusing the current one when it is unused.
 */
export function startNewChat(navigate: NavigateFunction): void {
  if (!useAppConfig.getState().dontShowMaskSplashScreen) {
    navigate('/new-chat');
    return;
  }
  openNewSession();
  navigate('/chat');
}
