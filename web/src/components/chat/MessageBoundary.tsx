import { Component, type ReactNode } from 'react';
import Locale from '../../locales';
import { messageText, type MessageRecord } from '../../store';
import styles from './chat.module.css';

interface Props {
  message: MessageRecord;
  /** Changes whenever the message does, so that a fixed message is drawn again. */
  resetKey: string;
  children: ReactNode;
}

function safeText(message: MessageRecord): string {
  try {
    return messageText(message);
  } catch {
    return '';
  }
}

/**
 * Keeps a message that fails to draw from taking the chat with it: the message shows its text
 * plainly with a short note, and the other messages stay as they are.
 */
export class MessageBoundary extends Component<Props, { failedKey: string | null }> {
  state = { failedKey: null as string | null };

  static getDerivedStateFromError(): { failedKey: string } {
    return { failedKey: '' };
  }

  componentDidCatch(error: unknown): void {
    console.error('[Chat] a message could not be drawn', this.props.message.id, error);
    this.setState({ failedKey: this.props.resetKey });
  }

  render() {
    const { failedKey } = this.state;
    if (failedKey === null || (failedKey !== '' && failedKey !== this.props.resetKey)) {
      return this.props.children;
    }
    return (
      <div className={styles.messageRenderError} data-testid="message-render-error">
        <div className={styles.messageNote}>{Locale.DataSafety.RenderFailed}</div>
        <pre>{safeText(this.props.message)}</pre>
      </div>
    );
  }
}

/** The note under a reply that the program's end cut off, with its Retry. */
export function InterruptedNote({ onRetry }: { onRetry(): void }) {
  return (
    <div className={styles.messageNote} data-testid="message-interrupted">
      <span>{Locale.DataSafety.Interrupted}</span>{' '}
      <button className={styles.linkButton} data-testid="interrupted-retry" onClick={onRetry}>
        {Locale.DataSafety.Retry}
      </button>
    </div>
  );
}
