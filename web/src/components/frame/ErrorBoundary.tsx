import { Component, type ErrorInfo, type ReactNode } from 'react';
import Locale from '../../locales';
import { showConfirm } from '../ui/confirm-store';
import { ConfirmHost } from '../ui/ConfirmHost';
import { Toaster } from '../ui/Toaster';
import { exportAllData } from './export-all-data';
import { KeptAsideNotice } from './KeptAsideNotice';
import { PageRestartNotice } from './PageRestartNotice';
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

  private exportData = async () => {
    try {
      await exportAllData();
    } catch (error) {
      console.error('[Chat] export from the error screen failed', error);
    }
  };

  private clearAll = async () => {
    if (!(await showConfirm(Locale.Settings.Danger.Reset.Confirm))) return;
    await this.exportData();
    await useChatStore.getState().clearAllData();
  };

  render() {
    if (!this.state.error) {
      return (
        <>
          {this.props.children}
          <div className={styles.noticeStack}>
            <PageRestartNotice />
            <KeptAsideNotice />
          </div>
        </>
      );
    }
    // The crashed tree held the page's confirmation and toasts: the error screen brings its own.
    return (
      <div className={styles.errorScreen} data-testid="error-screen">
        <h2>Oops, something went wrong!</h2>
        <pre>{String(this.state.error?.message ?? this.state.error)}</pre>
        <pre>{this.state.info?.componentStack}</pre>
        <div className={styles.errorActions}>
          <button
            className={styles.plainButton}
            data-testid="error-export"
            onClick={() => void this.exportData()}
          >
            {Locale.DataSafety.ExportAll}
          </button>
          <button
            className={styles.dangerButton}
            data-testid="error-clear"
            onClick={() => void this.clearAll()}
          >
            {Locale.Settings.Danger.Clear.Title}
          </button>
        </div>
        <div className={styles.noticeStack}>
          <KeptAsideNotice />
        </div>
        <ConfirmHost />
        <Toaster />
      </div>
    );
  }
}
