import { useCallback, useEffect, useRef, useState } from 'react';
import styles from './chat.module.css';

export interface PromptHint {
  title: string;
  content: string;
}

interface Props {
  hints: PromptHint[];
  onChoose(hint: PromptHint): void;
}

/** Hints drawn upwards from the text box, driven by the arrow keys while shown. */
export function PromptHints({ hints, onChoose }: Props) {
  // The highlight returns to the first hint whenever the number of hints changes.
  const [highlight, setHighlight] = useState({ count: hints.length, index: 0 });
  const selected = highlight.count === hints.length ? highlight.index : 0;
  const setSelected = useCallback(
    (next: number | ((index: number) => number)) =>
      setHighlight((h) => {
        const current = h.count === hints.length ? h.index : 0;
        return { count: hints.length, index: typeof next === 'function' ? next(current) : next };
      }),
    [hints.length],
  );
  const listRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (hints.length === 0) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing || e.keyCode === 229) return;
      if (e.key === 'ArrowUp') {
        e.preventDefault();
        setSelected((i) => Math.min(i + 1, hints.length - 1));
      } else if (e.key === 'ArrowDown') {
        e.preventDefault();
        setSelected((i) => Math.max(i - 1, 0));
      } else if (e.key === 'Enter') {
        e.preventDefault();
        const hint = hints[selected];
        if (hint) onChoose(hint);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [hints, selected, onChoose, setSelected]);

  useEffect(() => {
    listRef.current
      ?.querySelector(`[data-index="${selected}"]`)
      ?.scrollIntoView?.({ block: 'center' });
  }, [selected]);

  if (hints.length === 0) return null;
  return (
    <div className={styles.hints} ref={listRef} data-testid="prompt-hints">
      {hints.map((hint, index) => (
        <div
          key={hint.content + index}
          data-index={index}
          className={`${styles.hint} ${index === selected ? styles.hintSelected : ''}`}
          onMouseEnter={() => setSelected(index)}
          onClick={() => onChoose(hint)}
          data-testid="prompt-hint"
          data-selected={index === selected || undefined}
        >
          <div className={styles.hintTitle}>{hint.title}</div>
          <div className={styles.hintContent}>{hint.content}</div>
        </div>
      ))}
    </div>
  );
}
