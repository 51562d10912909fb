import { useToasts } from './toast-store';
import styles from './ui.module.css';

export function Toaster() {
  const toasts = useToasts((s) => s.toasts);
  const dismiss = useToasts((s) => s.dismiss);
  return (
    <div className={styles.toasts} role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className={styles.toast} data-testid="toast">
          <span>{toast.content}</span>
          {toast.action && (
            <button
              className={styles.toastAction}
              onClick={() => {
                toast.action?.onClick();
                dismiss(toast.id);
              }}
            >
              {toast.action.text}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
