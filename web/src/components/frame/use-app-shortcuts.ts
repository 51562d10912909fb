import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import { appShortcutFor, type AppShortcut } from '../../utils/shortcut-keys';
import { startNewChat } from './new-chat-action';

export const OPEN_SHORTCUTS_EVENT = 'kivoapi:open-shortcuts';

export function openShortcutSheet(): void {
  window.dispatchEvent(new Event(OPEN_SHORTCUTS_EVENT));
}

/** The application's shortcuts, installed once by the frame for every screen. */
export function useAppShortcuts(): void {
  const navigate = useNavigate();
  useEffect(() => {
    const run: Record<AppShortcut, () => void> = {
      'new-chat': () => startNewChat(navigate),
      search: () => navigate('/search-chat'),
      settings: () => navigate('/settings'),
      'shortcut-sheet': openShortcutSheet,
    };
    const onKey = (e: KeyboardEvent) => {
      const shortcut = appShortcutFor(e);
      if (!shortcut) return;
      e.preventDefault();
      run[shortcut]();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [navigate]);
}
