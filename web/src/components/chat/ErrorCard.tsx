import Locale from '../../locales';
import type { ReplyFailure } from '../../store/reply-failure';
import { AlertIcon, LinkIcon, RetryIcon } from '../ui/icons';
import styles from './ErrorCard.module.css';
import { failureSentence } from './failure-text';

interface Props {
  failure: ReplyFailure;
  /** The reply's text as stored: the service's answer or the transport's words. */
  details: string;
  onRetry(): void;
  onReconnect(): void;
}

/** A failed reply: what happened in one sentence, what to do, and the raw answer on request. */
export function ErrorCard({ failure, details, onRetry, onReconnect }: Props) {
  const texts = Locale.Chat.Failure;
  return (
    <div className={styles.card} role="alert" data-testid="error-card" data-kind={failure.kind}>
      <div className={styles.head}>
        <AlertIcon width={16} height={16} className={styles.icon} aria-hidden="true" />
        <p className={styles.sentence} data-testid="error-card-text">
          {failureSentence(failure, texts)}
        </p>
      </div>
      <div className={styles.actions}>
        {failure.kind === 'refused' && (
          <button
            className={`${styles.button} ${styles.primary}`}
            onClick={onReconnect}
            data-testid="error-card-reconnect"
          >
            <LinkIcon width={13} height={13} />
            {Locale.KivoAPI.Connect.Reconnect}
          </button>
        )}
        <button
          className={`${styles.button} ${failure.kind === 'refused' ? '' : styles.primary}`}
          onClick={onRetry}
          data-testid="error-card-retry"
        >
          <RetryIcon width={13} height={13} />
          {Locale.Chat.Actions.Retry}
        </button>
      </div>
      {details.trim() && (
        <details className={styles.details}>
          <summary>{texts.Details}</summary>
          <pre data-testid="error-card-details">{details.trim()}</pre>
        </details>
      )}
    </div>
  );
}
