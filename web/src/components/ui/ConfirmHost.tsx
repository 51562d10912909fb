import Locale from '../../locales';
import { answerConfirm, useConfirm } from './confirm-store';
import { Modal } from './Modal';
import styles from './ui.module.css';

export function ConfirmHost() {
  const pending = useConfirm((s) => s.pending);
  if (!pending) return null;
  return (
    <Modal
      title={Locale.UI.Confirm}
      onClose={() => answerConfirm(false)}
      testId="confirm-dialog"
      actions={
        <>
          <button className={styles.button} onClick={() => answerConfirm(false)}>
            {Locale.UI.Cancel}
          </button>
          <button
            className={`${styles.button} ${styles.primary}`}
            data-testid="confirm-ok"
            autoFocus
            onClick={() => answerConfirm(true)}
          >
            {Locale.UI.Confirm}
          </button>
        </>
      }
    >
      <p className={styles.confirmText}>{pending.text}</p>
    </Modal>
  );
}
