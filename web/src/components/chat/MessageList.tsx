import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState } from 'react';
import Locale from '../../locales';
import { messageText, type MessageRecord, type SessionRecord } from '../../store';
import {
  isAtBottom,
  lastPageStart,
  MESSAGE_WINDOW_SIZE,
  pagedWindowStart,
} from '../../utils/message-window';
import { blockWindowRootProps } from '../markdown/block-window';
import { isPreview } from './display-list';
import { InterruptedNote, MessageBoundary } from './MessageBoundary';
import { MessageItem, type MessageActions } from './MessageItem';
import styles from './chat.module.css';

const always = () => true;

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

  // Following reads the list's layout and then scrolls it. Done in a layout effect, at every
  // render of a streaming reply, that read forced a layout in the middle of the update, and
  // the effects that ran after it (code blocks styling themselves) made the frame lay out
  // again. Read at the next frame instead, after every change of the update and at most once
  // per frame, the layout is the one the frame does anyway.
  const latestIsAttached = useRef(isAttached);
  useEffect(() => {
    latestIsAttached.current = isAttached;
  }, [isAttached]);
  const whileAttached = useCallback(() => autoScroll.current && latestIsAttached.current(), []);
  const onNewMessage = useCallback(() => autoScroll.current || latestIsAttached.current(), []);
  const followConditions = useRef<(() => boolean)[]>([]);
  const followFrame = useRef<number | undefined>(undefined);
  const followAtNextFrame = useCallback(
    (when: () => boolean) => {
      if (!followConditions.current.includes(when)) followConditions.current.push(when);
      if (followFrame.current !== undefined) return;
      followFrame.current = requestAnimationFrame(() => {
        const conditions = followConditions.current;
        followConditions.current = [];
        followFrame.current = undefined;
        if (conditions.some((holds) => holds())) scrollToEnd();
      });
    },
    [scrollToEnd],
  );
  useEffect(
    () => () => {
      if (followFrame.current !== undefined) cancelAnimationFrame(followFrame.current);
    },
    [],
  );

  useEffect(() => {
    if (autoScroll.current) followAtNextFrame(whileAttached);
  });

  useEffect(() => {
    const count = session.messages.length;
    if (count > previousCount.current) {
      setWindowStart(lastPageStart(total));
      followAtNextFrame(onNewMessage);
    }
    previousCount.current = count;
  }, [session.messages.length, total, followAtNextFrame, onNewMessage]);

  useImperativeHandle(
    ref,
    () => ({
      scrollToNewest() {
        setWindowStart(lastPageStart(total));
        autoScroll.current = true;
        followAtNextFrame(always);
      },
    }),
    [total, followAtNextFrame],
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
      {...blockWindowRootProps}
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
