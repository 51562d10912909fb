import { useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import { useChatStore } from '../../store';
import { AccountBadge } from '../account/AccountBadge';
import { showConfirm } from '../ui/confirm-store';
import { ChatIcon, PlusIcon, SettingsIcon, TrashIcon } from '../ui/icons';
import { TOGGLE_CHAT_PANEL_EVENT } from './chat-panel-events';
import { startNewChat } from './new-chat-action';
import styles from './frame.module.css';

/** The sidebar of a narrow window: a rail whose toggle opens the chat panel. */
export function SidebarRail({ panelOpen }: { panelOpen: boolean }) {
  const navigate = useNavigate();
  const toggleLabel = panelOpen ? Locale.Home.ChatPanel.Close : Locale.Home.ChatPanel.Open;
  return (
    <aside className={styles.rail} data-testid="sidebar-rail">
      <img src="/kivoapi-icon.svg" alt="KivoAPI Chat" width={30} height={30} />
      <button
        className={styles.iconButton}
        title={toggleLabel}
        aria-label={toggleLabel}
        aria-expanded={panelOpen}
        data-testid="rail-toggle"
        onClick={() => window.dispatchEvent(new Event(TOGGLE_CHAT_PANEL_EVENT))}
      >
        <ChatIcon />
      </button>
      <button
        className={styles.iconButton}
        title={Locale.Home.NewChat}
        aria-label={Locale.Home.NewChat}
        onClick={() => startNewChat(navigate)}
      >
        <PlusIcon />
      </button>
      <div className={styles.railSpacer} />
      <AccountBadge narrow />
      <button
        className={styles.iconButton}
        title={Locale.Home.Settings}
        aria-label={Locale.Home.Settings}
        data-testid="rail-settings"
        onClick={() => navigate('/settings')}
      >
        <SettingsIcon />
      </button>
      <button
        className={styles.iconButton}
        title={Locale.Chat.Actions.Delete}
        aria-label={Locale.Chat.Actions.Delete}
        onClick={async () => {
          if (await showConfirm(Locale.Home.DeleteChat)) {
            const store = useChatStore.getState();
            store.deleteSession(store.currentSessionIndex);
          }
        }}
      >
        <TrashIcon />
      </button>
    </aside>
  );
}
