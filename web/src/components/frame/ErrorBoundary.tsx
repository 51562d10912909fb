import { Component, type ErrorInfo, type ReactNode } from 'react';
import Locale from '../../locales';
import { showConfirm } from '../ui/confirm-store';
import { exportAllData } from './export-all-data';
import { useChatStore } from '../../store';
import styles from './frame.module.css';

interface State {
  error: Error | null;
  info: ErrorInfo | null;
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null, info: null };

  static getDerivedStateFromError(error: Error): Partial<State> {
    return { error };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    this.setState({ error, info });
  }

  private clearAll = async () => {
    if (!(await showConfirm(Locale.Settings.Danger.Reset.Confirm))) return;
    try {
      await exportAllData();
    } catch (error) {
      console.error('[Chat] export before clearing failed', error);
    }
    await useChatStore.getState().clearAllData();
  };

  render() {
    if (!this.state.error) return this.props.children;
    return (
      <div className={styles.errorScreen} data-testid="error-screen">
        <h2>Oops, something went wrong!</h2>
        <pre>{String(this.state.error?.message ?? this.state.error)}</pre>
        <pre>{this.state.info?.componentStack}</pre>
        <button className={styles.dangerButton} onClick={() => void this.clearAll()}>
          {Locale.Settings.Danger.Clear.Title}
        </button>
      </div>
    );
  }
}
