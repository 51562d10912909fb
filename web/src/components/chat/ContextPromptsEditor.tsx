import { useState } from 'react';
import Locale from '../../locales';
import {
  createMessage,
  messageImageUrls,
  messageText,
  type MessageRecord,
  type MessageRole,
} from '../../store';
import { PlusIcon, TrashIcon } from '../ui/icons';
import styles from './dialogs.module.css';

const ROLES: MessageRole[] = ['system', 'user', 'assistant'];

/** A message with new text; images it carried stay after the text. */
function withText(message: MessageRecord, text: string): MessageRecord {
  const images = messageImageUrls(message);
  if (images.length === 0) return { ...message, content: text };
  return {
    ...message,
    content: [
      { type: 'text', text },
      ...images.map((url) => ({ type: 'image_url' as const, image_url: { url } })),
    ],
  };
}

interface Props {
  messages: MessageRecord[];
  onChange(messages: MessageRecord[]): void;
}

/** Rows of role and text; insert, delete and drag to reorder. */
export function ContextPromptsEditor({ messages, onChange }: Props) {
  const [focused, setFocused] = useState<string | null>(null);
  const [dragFrom, setDragFrom] = useState<number | null>(null);

  const update = (index: number, next: MessageRecord) =>
    onChange(messages.map((m, i) => (i === index ? next : m)));
  const insertAfter = (index: number) => {
    const copy = messages.slice();
    copy.splice(index + 1, 0, createMessage({ role: 'user', content: '' }));
    onChange(copy);
  };

  if (messages.length === 0) {
    return (
      <button className={styles.addPrompt} onClick={() => insertAfter(-1)}>
        <PlusIcon width={15} height={15} /> {Locale.Context.Add}
      </button>
    );
  }

  return (
    <div className={styles.prompts}>
      {messages.map((message, index) => (
        <div key={message.id}>
          <div
            className={styles.promptRow}
            draggable
            onDragStart={() => setDragFrom(index)}
            onDragOver={(e) => e.preventDefault()}
            onDrop={() => {
              if (dragFrom === null || dragFrom === index) return;
              const copy = messages.slice();
              const [moved] = copy.splice(dragFrom, 1);
              copy.splice(index, 0, moved);
              onChange(copy);
              setDragFrom(null);
            }}
          >
            <select
              value={message.role}
              onChange={(e) =>
                update(index, { ...message, role: e.currentTarget.value as MessageRole })
              }
            >
              {ROLES.map((role) => (
                <option key={role} value={role}>
                  {role}
                </option>
              ))}
            </select>
            <textarea
              rows={focused === message.id ? 5 : 1}
              value={messageText(message)}
              onFocus={() => setFocused(message.id)}
              onBlur={() => setFocused(null)}
              onChange={(e) => update(index, withText(message, e.currentTarget.value))}
            />
            <button
              className={styles.rowButton}
              aria-label={Locale.Chat.Actions.Delete}
              onClick={() => onChange(messages.filter((_, i) => i !== index))}
            >
              <TrashIcon width={15} height={15} />
            </button>
          </div>
          <button
            className={styles.insertButton}
            onClick={() => insertAfter(index)}
            aria-label={Locale.Context.Add}
          >
            <PlusIcon width={13} height={13} />
          </button>
        </div>
      ))}
    </div>
  );
}
