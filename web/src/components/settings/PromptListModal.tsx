import { useState } from 'react';
import Locale from '../../locales';
import { usePromptStore, type Prompt } from '../../store/prompt';
import { copyToClipboard } from '../markdown/clipboard';
import { CopyIcon, EditIcon, PlusIcon, SearchIcon, TrashIcon } from '../ui/icons';
import { Modal } from '../ui/Modal';
import uiStyles from '../ui/ui.module.css';
import { PromptEditModal } from './PromptEditModal';
import styles from './settings.module.css';

const M = Locale.Settings.Prompt.Modal;

function PromptRow({ prompt, onOpen }: { prompt: Prompt; onOpen(): void }) {
  const openLabel = prompt.isUser ? Locale.Settings.Prompt.Edit : M.View;
  return (
    <div className={styles.promptRow} data-testid="prompt-row">
      <div className={styles.promptText}>
        <div className={styles.promptTitle}>{prompt.title}</div>
        <div className={styles.promptContent}>{prompt.content}</div>
      </div>
      {prompt.isUser && (
        <button
          className={uiStyles.iconButton}
          title={M.Delete}
          aria-label={M.Delete}
          data-testid="prompt-delete"
          onClick={() => usePromptStore.getState().remove(prompt.id)}
        >
          <TrashIcon width={16} height={16} />
        </button>
      )}
      <button
        className={uiStyles.iconButton}
        title={openLabel}
        aria-label={openLabel}
        data-testid="prompt-open"
        onClick={onOpen}
      >
        <EditIcon width={16} height={16} />
      </button>
      <button
        className={uiStyles.iconButton}
        title={M.Copy}
        aria-label={M.Copy}
        onClick={() => void copyToClipboard(prompt.content)}
      >
        <CopyIcon width={16} height={16} />
      </button>
    </div>
  );
}

/** Every prompt, the user's first; the user's can be added, edited and deleted. */
export function PromptListModal({ onClose }: { onClose(): void }) {
  const [query, setQuery] = useState('');
  const [editingId, setEditingId] = useState<string | null>(null);
  // Read again whenever the user's prompts change.
  usePromptStore((s) => s.prompts);
  const prompts = usePromptStore.getState().search(query);

  const addPrompt = () => {
    const texts = Locale.Settings.Prompt.NewPrompt;
    setEditingId(usePromptStore.getState().add({ title: texts.Title, content: texts.Content }));
  };

  return (
    <>
      <Modal title={M.Title} onClose={onClose} wide testId="prompt-list">
        <div className={styles.search}>
          <input
            type="search"
            value={query}
            placeholder={M.Search}
            aria-label={M.Search}
            data-testid="prompt-search"
            onChange={(e) => setQuery(e.currentTarget.value)}
          />
          <button className={uiStyles.button} data-testid="prompt-add" onClick={addPrompt}>
            <PlusIcon width={14} height={14} /> {M.Add}
          </button>
        </div>
        <div className={styles.promptRows}>
          {prompts.length === 0 && (
            <div className={styles.empty}>
              <SearchIcon /> {M.Empty}
            </div>
          )}
          {prompts.map((prompt) => (
            <PromptRow key={prompt.id} prompt={prompt} onOpen={() => setEditingId(prompt.id)} />
          ))}
        </div>
      </Modal>
      {/* Beside the list, not inside it, so that it stacks above the list's own dialog. */}
      {editingId !== null && <PromptEditModal id={editingId} onClose={() => setEditingId(null)} />}
    </>
  );
}
