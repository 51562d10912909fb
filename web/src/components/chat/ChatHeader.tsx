import Locale from '../../locales';
import { useActivityStatus } from '../../store/activity-status';
import type { SessionRecord } from '../../store';
import { openChatPanel } from '../frame/chat-panel-events';
import { EditIcon, ExportIcon, MenuIcon, ReloadIcon } from '../ui/icons';
import { showToast } from '../ui/toast-store';
import { useChatStore } from '../../store';
import styles from './chat.module.css';

interface Props {
  session: SessionRecord;
  narrow: boolean;
  onEditMessages(): void;
  onExport(): void;
}

function ActivityIndicator() {
  const activity = useActivityStatus();
  if (activity.searching) {
    const tip =
      Locale.Chat.Activity.SearchingTip + (activity.searchQuery ? `: ${activity.searchQuery}` : '');
    return (
      <span className={styles.activity} title={tip} data-testid="activity">
        <span className={styles.pulse} />
        {Locale.Chat.Activity.Searching}
      </span>
    );
  }
  if (activity.creatingFile) {
    const name = activity.creatingFileName;
    return (
      <span
        className={styles.activity}
        title={Locale.Chat.Activity.CreatingFileTip + (name ? `: ${name}` : '')}
        data-testid="activity"
      >
        <span className={styles.pulse} />
        {name ? `${name}…` : Locale.Chat.Activity.CreatingFile}
      </span>
    );
  }
  return null;
}

export function ChatHeader({ session, narrow, onEditMessages, onExport }: Props) {
  return (
    <header className={styles.header} data-testid="chat-header">
      {narrow && (
        <button
          className={styles.headerButton}
          title={Locale.Chat.Actions.ChatList}
          aria-label={Locale.Chat.Actions.ChatList}
          data-testid="open-chat-list"
          onClick={openChatPanel}
        >
          <MenuIcon />
        </button>
      )}
      <div className={styles.headerTitleBox}>
        <div className={styles.headerTitleRow}>
          <button className={styles.headerTitle} onClick={onEditMessages} data-testid="chat-topic">
            {session.topic || Locale.Store.DefaultTopic}
          </button>
          <ActivityIndicator />
        </div>
        <div className={styles.headerSubtitle}>{Locale.Chat.SubTitle(session.messages.length)}</div>
      </div>
      <div className={styles.headerActions}>
        <button
          className={styles.headerButton}
          title={Locale.Chat.Actions.RefreshTitle}
          aria-label={Locale.Chat.Actions.RefreshTitle}
          onClick={() => {
            showToast(Locale.Chat.Actions.RefreshToast);
            useChatStore.getState().summarizeSession(true, session);
          }}
        >
          <ReloadIcon />
        </button>
        {!narrow && (
          <button
            className={styles.headerButton}
            title={Locale.Chat.EditMessage.Title}
            aria-label={Locale.Chat.EditMessage.Title}
            onClick={onEditMessages}
          >
            <EditIcon />
          </button>
        )}
        <button
          className={styles.headerButton}
          title={Locale.Chat.Actions.Export}
          aria-label={Locale.Chat.Actions.Export}
          data-testid="open-export"
          onClick={onExport}
        >
          <ExportIcon />
        </button>
      </div>
    </header>
  );
}
