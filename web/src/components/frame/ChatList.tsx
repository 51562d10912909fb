import { memo, useEffect, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import { useChatStore, type SessionRecord } from '../../store';
import { formatChatTime } from '../../utils/chat-time';
import { showConfirm } from '../ui/confirm-store';
import { TrashIcon } from '../ui/icons';
import styles from './chat-list.module.css';
import { useChatsLoaded } from './use-store-loaded';

interface ItemProps {
  session: SessionRecord;
  // Sessions change in place while a reply streams; these say whether the row must be redrawn.
  topic: string;
  count: number;
  lastUpdate: number;
  index: number;
  selected: boolean;
  onSelect(): void;
  onDelete(): void;
  onDrop(from: number, to: number): void;
}

const sameRow = (a: ItemProps, b: ItemProps) =>
  a.session === b.session &&
  a.topic === b.topic &&
  a.count === b.count &&
  a.lastUpdate === b.lastUpdate &&
  a.index === b.index &&
  a.selected === b.selected;

// Every store change (each shown piece of a streaming reply) reaches the list; only the rows
// whose data changed are drawn again.
const ChatItem = memo(function ChatItem({
  session,
  count,
  lastUpdate,
  index,
  selected,
  onSelect,
  onDelete,
  onDrop,
}: ItemProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [dropTarget, setDropTarget] = useState(false);
  const time = formatChatTime(lastUpdate);

  useEffect(() => {
    if (selected) ref.current?.scrollIntoView?.({ block: 'center' });
  }, [selected]);

  return (
    <div
      ref={ref}
      role="button"
      tabIndex={0}
      className={`${styles.item} ${selected ? styles.selected : ''} ${dropTarget ? styles.dropTarget : ''}`}
      title={`${session.topic}\n${Locale.ChatItem.ChatItemCount(count)} · ${time}`}
      data-testid="chat-item"
      data-selected={selected || undefined}
      draggable
      onClick={onSelect}
      onKeyDown={(e) => e.key === 'Enter' && onSelect()}
      onDragStart={(e) => {
        e.dataTransfer.setData('text/x-kivoapi-session', String(index));
        e.dataTransfer.effectAllowed = 'move';
      }}
      onDragOver={(e) => {
        e.preventDefault();
        setDropTarget(true);
      }}
      onDragLeave={() => setDropTarget(false)}
      onDrop={(e) => {
        e.preventDefault();
        setDropTarget(false);
        const from = Number(e.dataTransfer.getData('text/x-kivoapi-session'));
        if (Number.isInteger(from)) onDrop(from, index);
      }}
    >
      <div className={styles.itemTitle}>{session.topic}</div>
      <div className={styles.itemInfo}>
        <span>{Locale.ChatItem.ChatItemCount(count)}</span>
        <span>{time}</span>
      </div>
      <button
        className={styles.itemDelete}
        title={Locale.Chat.Actions.Delete}
        aria-label={Locale.Chat.Actions.Delete}
        data-testid="chat-item-delete"
        onClick={(e) => {
          e.stopPropagation();
          onDelete();
        }}
      >
        <TrashIcon width={15} height={15} />
      </button>
    </div>
  );
}, sameRow);

/** The sessions in store order; selecting opens the chat, dragging reorders. */
export function ChatList({ onSelected }: { onSelected?: () => void }) {
  const loaded = useChatsLoaded();
  const sessions = useChatStore((s) => s.sessions);
  const current = useChatStore((s) => s.currentSessionIndex);
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const highlight = pathname === '/' || pathname === '/chat';

  return (
    <div className={styles.list} data-testid="chat-list">
      {(loaded ? sessions : []).map((session, index) => (
        <ChatItem
          key={session.id}
          session={session}
          topic={session.topic}
          count={session.messages.length}
          lastUpdate={session.lastUpdate}
          index={index}
          selected={highlight && index === current}
          onSelect={() => {
            navigate('/chat');
            useChatStore.getState().selectSession(index);
            onSelected?.();
          }}
          onDelete={async () => {
            if (await showConfirm(Locale.Home.DeleteChat)) {
              useChatStore.getState().deleteSession(index);
            }
          }}
          onDrop={(from, to) => {
            if (from !== to) useChatStore.getState().moveSession(from, to);
          }}
        />
      ))}
    </div>
  );
}
