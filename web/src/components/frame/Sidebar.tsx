import { useNavigate } from 'react-router-dom';
import { hostConfig } from '../../host';
import Locale from '../../locales';
import { AccountBadge } from '../account/AccountBadge';
import { PlusIcon, SearchIcon, SettingsIcon } from '../ui/icons';
import { ChatList } from './ChatList';
import { startNewChat } from './new-chat-action';
import styles from './frame.module.css';

export const SIDEBAR_TITLE = 'KivoAPI Chat';
export const SIDEBAR_SUBTITLE = 'Tro chuyen AI voi KivoAPI.';

export function Sidebar() {
  const navigate = useNavigate();
  return (
    <aside className={styles.sidebar} data-testid="sidebar">
      <header className={styles.brand}>
        <img src="/kivoapi-icon.svg" alt="" width={34} height={34} />
        <div className={styles.brandText}>
          <div className={styles.title}>{SIDEBAR_TITLE}</div>
          <div className={styles.subtitle}>{SIDEBAR_SUBTITLE}</div>
        </div>
      </header>
      <AccountBadge />
      <div className={styles.sidebarActions}>
        <button
          className={styles.newChat}
          data-testid="new-chat"
          onClick={() => startNewChat(navigate)}
        >
          <PlusIcon width={16} height={16} />
          <span>{Locale.Home.NewChat}</span>
        </button>
        <button
          className={styles.iconButton}
          title={Locale.Home.SearchChat}
          aria-label={Locale.Home.SearchChat}
          data-testid="open-search"
          onClick={() => navigate('/search-chat')}
        >
          <SearchIcon />
        </button>
      </div>
      <ChatList />
      <footer className={styles.sidebarFooter}>
        <span data-testid="app-version">v{hostConfig().version}</span>
        <button
          className={styles.iconButton}
          title={Locale.Home.Settings}
          aria-label={Locale.Home.Settings}
          data-testid="open-settings"
          onClick={() => navigate('/settings')}
        >
          <SettingsIcon />
        </button>
      </footer>
    </aside>
  );
}
