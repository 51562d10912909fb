import { useEffect } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { APP_NAME } from '../../constants';
import { isDesktopApp, onDesktopNoticeClicked, setWindowTitle } from '../../host';
import { useChatStore } from '../../store';
import { trackWindowFocus } from '../../utils/window-focus';

/** The window's title: the open chat's topic while a chat is shown, else the program's name. */
export function windowTitleFor(path: string, topic: string | undefined): string {
  const onChat = path === '/' || path === '/chat';
  return onChat && topic ? `${topic} — ${APP_NAME}` : APP_NAME;
}

/** Keeps the window's title on the open chat and opens the chat of a clicked notice. */
export function useDesktopWindow(): void {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const topic = useChatStore((s) => s.sessions[s.currentSessionIndex]?.topic);
  const title = windowTitleFor(pathname, topic);

  useEffect(() => trackWindowFocus(), []);

  useEffect(() => {
    if (!isDesktopApp()) return;
    setWindowTitle(title).catch((error) => console.warn('[Chat] window title not set', error));
  }, [title]);

  useEffect(() => {
    if (!isDesktopApp()) return;
    let unlisten: (() => void) | undefined;
    let gone = false;
    void onDesktopNoticeClicked((sessionId) => {
      const store = useChatStore.getState();
      const index = store.sessions.findIndex((session) => session.id === sessionId);
      if (index >= 0) store.selectSession(index);
      navigate('/chat');
    }).then((stop) => {
      if (gone) stop();
      else unlisten = stop;
    });
    return () => {
      gone = true;
      unlisten?.();
    };
  }, [navigate]);
}
