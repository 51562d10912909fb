import { useRef, useState } from 'react';
import Locale from '../../locales';
import { messageText, type MessageRecord } from '../../store';
import uiStyles from '../ui/ui.module.css';
import styles from './dialogs.module.css';

const LATEST_COUNT = 4;

interface Props {
  messages: MessageRecord[];
  /** Indices of the messages that may be exported. */
  offered: number[];
  selected: Set<number>;
  onChange(selected: Set<number>): void;
}

/** The message list of the export dialog: search, bulk choices, click and Shift-click. */
export function ExportMessageSelector({ messages, offered, selected, onChange }: Props) {
  const [search, setSearch] = useState('');
  const lastClicked = useRef<number | null>(null);
  const visible = offered.filter((i) => messageText(messages[i]).includes(search));

  const toggle = (index: number, shift: boolean) => {
    const next = new Set(selected);
    if (shift && lastClicked.current !== null) {
      const [a, b] = [lastClicked.current, index].sort((x, y) => x - y);
      offered.filter((i) => i >= a && i <= b).forEach((i) => next.add(i));
    } else if (next.has(index)) next.delete(index);
    else next.add(index);
    lastClicked.current = index;
    onChange(next);
  };

  return (
    <>
      <div className={styles.selectorBar}>
        <input
          placeholder={Locale.Select.Search}
          value={search}
          onChange={(e) => setSearch(e.currentTarget.value)}
        />
        <button className={uiStyles.button} onClick={() => onChange(new Set(offered))}>
          {Locale.Select.All}
        </button>
        <button
          className={uiStyles.button}
          onClick={() => onChange(new Set(offered.slice(-LATEST_COUNT)))}
        >
          {Locale.Select.Latest}
        </button>
        <button className={uiStyles.button} onClick={() => onChange(new Set())}>
          {Locale.Select.Clear}
        </button>
      </div>
      <div className={styles.selector}>
        {visible.map((index) => {
          const message = messages[index];
          return (
            <div
              key={message.id}
              className={`${styles.selectItem} ${selected.has(index) ? styles.selectItemOn : ''}`}
              onClick={(e) => toggle(index, e.shiftKey)}
            >
              <span className={styles.selectRole}>{message.role}</span>
              <span className={styles.selectText}>{messageText(message)}</span>
            </div>
          );
        })}
      </div>
    </>
  );
}
