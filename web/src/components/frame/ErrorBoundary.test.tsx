import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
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
