import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useKeptAside } from '../../store/kept-aside';
import { parseAppState } from '../../utils/sync';
import { ErrorBoundary } from './ErrorBoundary';

const saved: { name: string; text: string }[] = [];
vi.mock('../markdown/save-file', () => ({
  saveTextFile: async (name: string, text: string) => void saved.push({ name, text }),
}));

afterEach(cleanup);

function Crash(): never {
  throw new Error('bad value');
}

describe('the error screen', () => {
  it('exports a backup file that the import accepts', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary>
        <Crash />
      </ErrorBoundary>,
    );
    fireEvent.click(screen.getByTestId('error-export'));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(saved[0].name).toMatch(/^Backup-.*\.json$/);
    expect(() => parseAppState(JSON.parse(saved[0].text))).not.toThrow();
  });

  it('asks before clearing, although the tree that held the dialog crashed', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary>
        <Crash />
      </ErrorBoundary>,
    );
    fireEvent.click(screen.getByTestId('error-clear'));
    expect(await screen.findByTestId('confirm-dialog')).toBeTruthy();
  });
});

describe('the notice of unreadable data', () => {
  it('tells the user and saves the kept text', async () => {
    saved.length = 0;
    useKeptAside.setState({
      entries: [{ source: 'chat-marlo-store', keptAt: 1, text: '{"state": {"sess' }],
    });
    render(
      <ErrorBoundary>
        <div />
      </ErrorBoundary>,
    );
    expect(screen.getByTestId('kept-aside-notice').textContent).toMatch(/could not be read/);
    fireEvent.click(screen.getByTestId('kept-aside-export'));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(JSON.parse(saved[0].text).keptAside).toEqual([
      { source: 'chat-marlo-store', keptAt: 1, text: '{"state": {"sess' },
    ]);
  });

  it('says so without an export when nothing could be read at all', () => {
    useKeptAside.setState({ entries: [{ source: 'chat-marlo-store', keptAt: 1 }] });
    render(
      <ErrorBoundary>
        <div />
      </ErrorBoundary>,
    );
    expect(screen.getByTestId('kept-aside-notice')).toBeTruthy();
    expect(screen.queryByTestId('kept-aside-export')).toBeNull();
  });
});

describe('the notice of a page loaded again', () => {
  const mark = window as { __KIVOAPI_PAGE_RESTARTED__?: unknown };
  afterEach(() => {
    delete mark.__KIVOAPI_PAGE_RESTARTED__;
    useKeptAside.setState({ entries: [] });
  });

  it('shows only on a load the host marked, beside the notice of unreadable data', () => {
    useKeptAside.setState({ entries: [{ source: 'chat-marlo-store', keptAt: 1 }] });
    render(
      <ErrorBoundary>
        <div />
      </ErrorBoundary>,
    );
    expect(screen.queryByTestId('page-restart-notice')).toBeNull();
    cleanup();

    mark.__KIVOAPI_PAGE_RESTARTED__ = true;
    render(
      <ErrorBoundary>
        <div />
      </ErrorBoundary>,
    );
    const notice = screen.getByTestId('page-restart-notice');
    expect(notice.textContent).toMatch(/stopped unexpectedly and was opened again/);
    // Both fit in one stack at the bottom instead of lying on top of each other.
    expect(notice.parentElement).toBe(screen.getByTestId('kept-aside-notice').parentElement);
    fireEvent.click(notice.querySelector('button')!);
    expect(screen.queryByTestId('page-restart-notice')).toBeNull();
    expect(screen.getByTestId('kept-aside-notice')).toBeTruthy();
  });
});
