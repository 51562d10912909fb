import { useLayoutEffect, useRef, useState } from 'react';
import Locale from '../../locales';
import { messageText, type MessageRecord } from '../../store';
import { Spinner } from '../ui/Spinner';
import styles from './Reasoning.module.css';

/** Whole seconds for the heading; a reasoning shorter than a second still shows 1. */
export function reasoningSeconds(ms: number): number {
  return Math.max(1, Math.round(ms / 1000));
}

/**
 * The model's reasoning above its answer. While only reasoning has arrived it is open and
 * grows; once the answer starts (or for a stored reply) it is folded under its heading. A
 * choice the user made by clicking wins over both.
 */
export function ReasoningSection({ message }: { message: MessageRecord }) {
  const reasoning = message.reasoning ?? '';
  const live = Boolean(message.streaming) && messageText(message) === '';
  const [chosen, setChosen] = useState<boolean | undefined>(undefined);
  const open = chosen ?? live;
  const textRef = useRef<HTMLDivElement>(null);

  // Keeps the newest reasoning in view while it grows.
  useLayoutEffect(() => {
    const box = textRef.current;
    if (box && live) box.scrollTop = box.scrollHeight;
  }, [reasoning, live]);

  if (!reasoning) return null;
  const heading = live
    ? Locale.Chat.Thinking
    : message.reasoningMs !== undefined
      ? Locale.Chat.Reasoning.Done(reasoningSeconds(message.reasoningMs))
      : Locale.Chat.Reasoning.Untimed;

  return (
    <div
      className={`${styles.reasoning} ${open ? styles.open : ''}`}
      data-testid="reasoning"
      data-open={open}
    >
      <button
        type="button"
        className={styles.toggle}
        aria-expanded={open}
        title={open ? Locale.Chat.Reasoning.Hide : Locale.Chat.Reasoning.Show}
        data-testid="reasoning-toggle"
        onClick={() => setChosen(!open)}
      >
        {live ? (
          <Spinner size={11} />
        ) : (
          <span className={styles.chevron} aria-hidden>
            ›
          </span>
        )}
        <span data-testid="reasoning-heading">{heading}</span>
      </button>
      {open && (
        <div ref={textRef} className={styles.text} data-testid="reasoning-text">
          {reasoning}
        </div>
      )}
    </div>
  );
}
