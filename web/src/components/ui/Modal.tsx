import { useEffect, type ReactNode } from 'react';
import Locale from '../../locales';
import { CloseIcon } from './icons';
import styles from './ui.module.css';

interface ModalProps {
  title: string;
  onClose(): void;
  children: ReactNode;
  actions?: ReactNode;
  footer?: ReactNode;
  wide?: boolean;
  testId?: string;
}

export function Modal({ title, onClose, children, actions, footer, wide, testId }: ModalProps) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  return (
    <div
      className={`${styles.scrim} modal-mask`}
      onMouseDown={(e) => e.target === e.currentTarget && onClose()}
    >
      <div
        className={`${styles.modal} ${wide ? styles.modalWide : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        data-testid={testId}
      >
        <header className={styles.modalHeader}>
          <h2>{title}</h2>
          <button className={styles.iconButton} onClick={onClose} title={Locale.UI.Close}>
            <CloseIcon />
          </button>
        </header>
        <div className={styles.modalBody}>{children}</div>
        {(actions || footer) && (
          <footer className={styles.modalFooter}>
            <span className={styles.modalNote}>{footer}</span>
            <span className={styles.modalActions}>{actions}</span>
          </footer>
        )}
      </div>
    </div>
  );
}
