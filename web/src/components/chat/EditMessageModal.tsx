import { useState } from 'react';
import Locale from '../../locales';
import { useChatStore, type SessionRecord } from '../../store';
import { deepClone } from '../../utils/clone';
import { Modal } from '../ui/Modal';
import uiStyles from '../ui/ui.module.css';
import { ContextPromptsEditor } from './ContextPromptsEditor';
import styles from './dialogs.module.css';

/** Edits the topic at once and every message on a copy that Confirm applies. */
export function EditMessageModal({
  session,
  onClose,
}: {
  session: SessionRecord;
  onClose(): void;
}) {
  const [messages, setMessages] = useState(() => deepClone(session.messages));
  const update = useChatStore.getState().updateTargetSession;
  return (
    <Modal
      title={Locale.Chat.EditMessage.DialogTitle}
      onClose={onClose}
      wide
      testId="edit-messages"
      actions={
        <>
          <button className={uiStyles.button} onClick={onClose}>
            {Locale.UI.Cancel}
          </button>
          <button
            className={`${uiStyles.button} ${uiStyles.primary}`}
            onClick={() => {
              update(session, (s) => {
                s.messages = messages;
              });
              onClose();
            }}
          >
            {Locale.UI.Confirm}
          </button>
        </>
      }
    >
      <label className={styles.field}>
        <span>
          <strong>{Locale.Chat.EditMessage.Topic.Title}</strong>
          <small>{Locale.Chat.EditMessage.Topic.SubTitle}</small>
        </span>
        <input
          data-testid="topic-input"
          defaultValue={session.topic}
          onInput={(e) => {
            const topic = e.currentTarget.value;
            update(session, (s) => {
              s.topic = topic;
            });
          }}
        />
      </label>
      <ContextPromptsEditor messages={messages} onChange={setMessages} />
    </Modal>
  );
}
