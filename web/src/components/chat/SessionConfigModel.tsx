import Locale from '../../locales';
import { useAppConfig, useChatStore, type Mask, type SessionRecord } from '../../store';
import { showConfirm } from '../ui/confirm-store';
import { Modal } from '../ui/Modal';
import uiStyles from '../ui/ui.module.css';
import { ContextPromptsEditor } from './ContextPromptsEditor';
import { ModelConfigEditor } from './ModelConfigEditor';
import styles from './dialogs.module.css';

/** The current session's mask: context prompts, switches and model configuration. */
export function SessionConfigModel({
  session,
  onClose,
}: {
  session: SessionRecord;
  onClose(): void;
}) {
  const config = useAppConfig();
  const store = useChatStore.getState();
  const mask = session.mask;
  const updateMask = (updater: (mask: Mask) => void) =>
    store.updateTargetSession(session, (s) => updater(s.mask));
  const maskTexts = Locale.Mask.Config;

  const toggle = (label: string, checked: boolean, onChange: (value: boolean) => void) => (
    <label className={styles.switchRow}>
      <span>{label}</span>
      <input
        type="checkbox"
        checked={checked}
        onChange={(e) => onChange(e.currentTarget.checked)}
      />
    </label>
  );

  return (
    <Modal
      title={Locale.Context.Edit}
      onClose={onClose}
      wide
      testId="session-config"
      actions={
        <button
          className={uiStyles.button}
          onClick={async () => {
            if (await showConfirm(Locale.Memory.ResetConfirm)) {
              store.updateTargetSession(session, (s) => {
                s.memoryPrompt = '';
              });
            }
          }}
        >
          {Locale.Chat.Config.Reset}
        </button>
      }
    >
      <ContextPromptsEditor
        messages={mask.context}
        onChange={(context) => updateMask((m) => (m.context = context))}
      />
      <div className={styles.section}>
        <label className={styles.field}>
          <span>
            <strong>Avatar</strong>
          </span>
          <input
            value={mask.avatar}
            onChange={(e) => updateMask((m) => (m.avatar = e.currentTarget.value))}
          />
        </label>
        <label className={styles.field}>
          <span>
            <strong>Name</strong>
          </span>
          <input
            value={mask.name}
            onChange={(e) => updateMask((m) => (m.name = e.currentTarget.value))}
          />
        </label>
        {toggle(maskTexts.HideContext.Title, Boolean(mask.hideContext), (v) =>
          updateMask((m) => (m.hideContext = v)),
        )}
        {config.enableArtifacts &&
          toggle(Locale.Mask.Config.Artifacts.Title, mask.enableArtifacts !== false, (v) =>
            updateMask((m) => (m.enableArtifacts = v)),
          )}
        {config.enableCodeFold &&
          toggle(Locale.Mask.Config.CodeFold.Title, mask.enableCodeFold !== false, (v) =>
            updateMask((m) => (m.enableCodeFold = v)),
          )}
        {toggle(Locale.Mask.Config.Sync.Title, mask.syncGlobalConfig, async (v) => {
          if (!v) return updateMask((m) => (m.syncGlobalConfig = false));
          if (await showConfirm(maskTexts.Sync.Confirm)) {
            updateMask((m) => {
              m.syncGlobalConfig = true;
              m.modelConfig = { ...useAppConfig.getState().modelConfig };
            });
          }
        })}
      </div>
      <ModelConfigEditor
        modelConfig={mask.modelConfig}
        onChange={(next) =>
          updateMask((m) => {
            m.modelConfig = next;
            m.syncGlobalConfig = false;
          })
        }
      />
      {mask.modelConfig.sendMemory && (
        <div className={styles.section}>
          <strong>
            {Locale.Memory.Title} ({session.lastSummarizeIndex} of {session.messages.length})
          </strong>
          <p className={styles.memory}>{session.memoryPrompt || Locale.Memory.EmptyContent}</p>
        </div>
      )}
    </Modal>
  );
}
