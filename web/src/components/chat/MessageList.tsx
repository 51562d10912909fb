import {
  forwardRef,
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
} from 'react';
import Locale from '../../locales';
import { messageText, type MessageRecord, type SessionRecord } from '../../store';
import {
  isAtBottom,
  lastPageStart,
  MESSAGE_WINDOW_SIZE,
  pagedWindowStart,
} from '../../utils/message-window';
import { isPreview } from './display-list';
import { InterruptedNote, MessageBoundary } from './MessageBoundary';
import { MessageItem, type MessageActions } from './MessageItem';
import styles from './chat.module.css';

export interface MessageListHandle {
  scrollToNewest(): void;
}

interface Props {
  session: SessionRecord;
  entries: MessageRecord[];
  contextCount: number;
  typing: boolean;
  actions: MessageActions;
  fontSize: number;
  fontFamily: string;
  narrow: boolean;
  onAtBottomChange(atBottom: boolean): void;
  onUserScrollIntent(): void;
  onRevertClear(): void;
}

// What a message's drawing depends on, so that a message that failed is tried again once it
// changes (a streamed reply that grows, citations that arrive).
function renderKey(message: MessageRecord): string {
  const text = typeof message.content === 'string' ? message.content.length : -1;
  return `${text}:${message.citations?.length ?? 0}:${message.streaming ? 1 : 0}`;
}

/** The session's messages, drawn in a window of at most 45, following new text. */
export const MessageList = forwardRef<MessageListHandle, Props>(function MessageList(props, ref) {
  const { entries, contextCount, session, typing, narrow, actions, fontSize, fontFamily } = props;
  const { onAtBottomChange, onUserScrollIntent, onRevertClear } = props;
  const total = entries.length;
  const scrollRef = useRef<HTMLDivElement>(null);
  const [windowStart, setWindowStart] = useState(() => lastPageStart(total));
  const autoScroll = useRef(true);
  const previousCount = useRef(session.messages.length);

  const scrollToEnd = useCallback(() => {
    const el = scrollRef.current;
    if (el) el.scrollTop = el.scrollHeight;
  }, []);

  // The view follows while the user is typing, or until the newest message's first line has
  // reached the top of the list.
  const isAttached = useCallback(() => {
    const el = scrollRef.current;
    if (!el) return false;
    if (typing) return true;
    const atEnd = Math.abs(el.scrollHeight - el.scrollTop - el.clientHeight) <= 1;
    const last = el.lastElementChild as HTMLElement | null;
    const lastTopNearTop =
      last !== null && last.getBoundingClientRect().top - el.getBoundingClientRect().top <= 100;
    return !atEnd && !lastTopNearTop;
  }, [typing]);

  useLayoutEffect(() => {
    if (autoScroll.current && isAttached()) scrollToEnd();
  });

  useEffect(() => {
    const count = session.messages.length;
    if (count > previousCount.current) {
      setWindowStart(lastPageStart(total));
      if (isAttached() || autoScroll.current) requestAnimationFrame(scrollToEnd);
    }
    previousCount.current = count;
  }, [session.messages.length, total, isAttached, scrollToEnd]);

  useImperativeHandle(
    ref,
    () => ({
      scrollToNewest() {
        setWindowStart(lastPageStart(total));
        autoScroll.current = true;
        requestAnimationFrame(scrollToEnd);
      },
    }),
    [total, scrollToEnd],
  );

  const onScroll = () => {
    const el = scrollRef.current;
    if (!el) return;
    const view = {
      scrollTop: el.scrollTop,
      scrollHeight: el.scrollHeight,
      clientHeight: el.clientHeight,
    };
    const atBottom = isAtBottom(view, narrow);
    autoScroll.current = atBottom;
    onAtBottomChange(atBottom);
    const next = pagedWindowStart(windowStart, total, view);
    if (next !== windowStart) setWindowStart(next);
  };

  const shown = entries.slice(windowStart, windowStart + MESSAGE_WINDOW_SIZE);
  const clearIndex = session.clearContextIndex;
  const dividerAfter = clearIndex === undefined ? -1 : clearIndex + contextCount - 1;

  return (
    <div
      ref={scrollRef}
      className={styles.messages}
      data-testid="message-list"
      onScroll={onScroll}
      onTouchStart={() => {
        autoScroll.current = false;
        onUserScrollIntent();
      }}
      onMouseDown={onUserScrollIntent}
    >
      {shown.map((message, offset) => {
        const index = windowStart + offset;
        const isContext = index < contextCount;
        const showActions =
          !isContext &&
          !isPreview(message) &&
          messageText(message) !== '' &&
          (offset > 0 || message.role === 'user');
        return (
          <div key={message.id} className={styles.messageSlot}>
            <MessageBoundary message={message} resetKey={renderKey(message)}>
              <MessageItem
                message={message}
                showActions={showActions}
                actions={actions}
                fontSize={fontSize}
                fontFamily={fontFamily}
                narrow={narrow}
              />
            </MessageBoundary>
            {message.interrupted && !message.streaming && (
              <InterruptedNote onRetry={() => actions.retry(message)} />
            )}
            {index === dividerAfter && (
              <div
                className={styles.clearDivider}
                onClick={onRevertClear}
                data-testid="context-cleared"
              >
                <span>{Locale.Context.Clear}</span>
                <button className={styles.linkButton}>{Locale.Context.Revert}</button>
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
});
