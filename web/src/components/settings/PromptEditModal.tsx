import Locale from '../../locales';
import { usePromptStore } from '../../store/prompt';
import { Modal } from '../ui/Modal';
import uiStyles from '../ui/ui.module.css';
import styles from './settings.module.css';

const E = Locale.Settings.Prompt.EditModal;

/** One prompt's title and content; built-in prompts are shown read-only. */
export function PromptEditModal({ id, onClose }: { id: string; onClose(): void }) {
  // Read again whenever the user's prompts change.
  usePromptStore((s) => s.prompts);
  const prompt = usePromptStore.getState().get(id);
  if (!prompt) return null;
  const readOnly = !prompt.isUser;
  // Editing a built-in prompt by id would store a user copy under its id.
  const change = (fields: { title?: string; content?: string }) => {
    if (!readOnly) usePromptStore.getState().updatePrompt(id, fields);
  };

  return (
    <Modal
      title={readOnly ? E.ViewTitle : E.Title}
      onClose={onClose}
      testId="prompt-edit"
      footer={readOnly ? E.ReadOnly : undefined}
      actions={
        <button
          className={`${uiStyles.button} ${uiStyles.primary}`}
          data-testid="prompt-edit-done"
          onClick={onClose}
        >
          {Locale.UI.Confirm}
        </button>
      }
    >
      <label className={styles.modalField}>
        <span>{E.TitleLabel}</span>
        <input
          type="text"
          value={prompt.title}
          readOnly={readOnly}
          placeholder={E.TitlePlaceholder}
          data-testid="prompt-title-input"
          onChange={(e) => change({ title: e.currentTarget.value })}
        />
      </label>
      <label className={styles.modalField}>
        <span>{E.ContentLabel}</span>
        <textarea
          rows={10}
          value={prompt.content}
          readOnly={readOnly}
          placeholder={E.ContentPlaceholder}
          data-testid="prompt-content-input"
          onChange={(e) => change({ content: e.currentTarget.value })}
        />
      </label>
    </Modal>
  );
}
