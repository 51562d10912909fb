import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import { useChatStore } from '../../store';
import { CloseIcon, PlusIcon, SettingsIcon } from '../ui/icons';
import { ChatList } from './ChatList';
import { startNewChat } from './new-chat-action';
import styles from './frame.module.css';

/** The drawer with the session list, used where the sidebar has no room for it. */
export function ChatPanel({ open, onClose }: { open: boolean; onClose(): void }) {
  const count = useChatStore((s) => s.sessions.length);
  const navigate = useNavigate();

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, onClose]);

  if (!open) return null;
  return (
    <div
      className={styles.drawerScrim}
      onMouseDown={(e) => e.target === e.currentTarget && onClose()}
    >
      <aside
        className={styles.drawer}
        data-testid="chat-panel"
        aria-label={Locale.Home.ChatPanel.Title}
      >
        <header className={styles.drawerHeader}>
          <div>
            <div className={styles.drawerTitle}>{Locale.Home.ChatPanel.Title}</div>
            <div className={styles.drawerCount}>{Locale.Home.ChatPanel.Count(count)}</div>
          </div>
          <div className={styles.drawerActions}>
            <button
              className={styles.iconButton}
              title={Locale.Home.Settings}
              aria-label={Locale.Home.Settings}
              onClick={() => {
                navigate('/settings');
                onClose();
              }}
            >
              <SettingsIcon />
            </button>
            <button
              className={styles.iconButton}
              title={Locale.Home.NewChat}
              data-testid="panel-new-chat"
              onClick={() => {
                startNewChat(navigate);
                onClose();
              }}
            >
              <PlusIcon />
            </button>
            <button className={styles.iconButton} title={Locale.UI.Close} onClick={onClose}>
              <CloseIcon />
            </button>
          </div>
        </header>
        <ChatList onSelected={onClose} />
      </aside>
    </div>
  );
}
