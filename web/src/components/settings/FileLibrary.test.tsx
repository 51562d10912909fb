import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import { useAccessStore } from '../../store';
import { settle, whenHydrated } from '../../utils/test-page';
import { Toaster } from '../ui/Toaster';
import { FileLibraryRow } from './FileLibraryRow';

let host: FakeHost;

const usage = (fields: Record<string, unknown>) => ({
  used_bytes: 0,
  max_bytes: 0,
  used_files: 0,
  percent: 0,
  warn: false,
  over_quota: false,
  ...fields,
});

const listed = (file_id: string, topic_id: string, extra: Record<string, unknown> = {}) => ({
  file_id,
  filename: `${file_id}.pdf`,
  mime_type: 'application/pdf',
  bytes: 1024,
  created_at: '2026-12-14T10:00:00Z',
  expires_at: 0,
  topic_id,
  kind: 'attachment',
  ...extra,
});

async function showRow() {
  render(
    <>
      <FileLibraryRow />
      <Toaster />
    </>,
  );
  await act(() => settle());
}

beforeAll(() => whenHydrated(useAccessStore));

beforeEach(() => {
  host = new FakeHost(() => ({})).install();
  useAccessStore.setState({ kivoapiToken: 'tok' });
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('the file library row', () => {
  it('is not shown without an account', async () => {
    useAccessStore.setState({ kivoapiToken: '' });
    host.commands.file_usage = () => usage({});
    await showRow();
    expect(screen.queryByTestId('file-library-row')).toBeNull();
    expect(host.invocations).toEqual([]);
  });

  it.each([
    [
      'figures',
      () => usage({ used_bytes: 1536, max_bytes: 1048576, used_files: 2 }),
      'Using 1.5 KB / 1.0 MB — 2 files.',
    ],
    [
      'over quota',
      () => usage({ used_bytes: 2048, max_bytes: 1024, used_files: 1, over_quota: true }),
      'Using 2.0 KB / 1.0 KB — 1 file. ⚠ Quota exceeded.',
    ],
    ['no quota', () => usage({ used_bytes: 5 }), /^See, delete or save/],
    [
      'a failed query',
      () => {
        throw new Error('khong doc duoc muc dung file: offline');
      },
      /^See, delete or save/,
    ],
  ])('with %s reads its subtitle', async (_, answer, subtitle) => {
    host.commands.file_usage = answer;
    await showRow();
    expect(within(screen.getByTestId('file-library-row')).getByText(subtitle)).toBeTruthy();
    expect(host.invocations[0].args).toMatchObject({ authorization: 'Bearer tok' });
  });
});

describe('the file library', () => {
  beforeEach(() => {
    host.commands.file_usage = () => usage({ max_bytes: 1 << 20 });
  });

  async function openLibrary(files: unknown[]) {
    host.commands.list_files = () => ({ ...usage({ used_files: files.length }), files });
    await showRow();
    fireEvent.click(screen.getByTestId('file-library-open'));
    await act(() => settle());
    return screen.getByTestId('file-library');
  }

  it('tells when the list cannot be had, and asks for the usage again', async () => {
    host.commands.list_files = () => {
      throw new Error('khong lay duoc danh sach file: offline');
    };
    await showRow();
    fireEvent.click(screen.getByTestId('file-library-open'));
    await act(() => settle());
    expect(screen.queryByTestId('file-library')).toBeNull();
    expect(screen.getByText(/^Could not get the file list/)).toBeTruthy();
    expect(host.invocations.filter((c) => c.command === 'file_usage')).toHaveLength(2);
  });

  it('shows each file by name, by id without one, and tags what the AI made', async () => {
    const dialog = await openLibrary([
      listed('f1', 's1', { kind: 'artifact' }),
      listed('f2', 's1', { filename: '' }),
    ]);
    const rows = within(dialog).getAllByTestId('file-library-file');
    expect(rows.map((row) => row.textContent)).toEqual([
      'f1.pdfAI made1.0 KB2026-12-14',
      'f21.0 KB2026-12-14',
    ]);
  });

  it('an account without files says so and offers nothing to do', async () => {
    const dialog = await openLibrary([]);
    expect(within(dialog).getByText(/^No files on the server yet\./)).toBeTruthy();
    expect(within(dialog).getByTestId('file-library-save')).toHaveProperty('disabled', true);
  });

  it('saves the selected files one after another and counts only those saved', async () => {
    const saved: string[] = [];
    host.commands.download_file = ({ fileId }) => {
      saved.push(String(fileId));
      if (fileId === 'o2') throw new Error('Tai file that bai: HTTP 404');
      return { filename: `${String(fileId)}.pdf`, path: '/d', bytes: 1024 };
    };
    const dialog = await openLibrary([listed('o1', ''), listed('t1', 's1'), listed('o2', '')]);
    expect(within(dialog).getByTestId('file-library-selection').textContent).toBe(
      '2 files selected — 2.0 KB',
    );
    fireEvent.click(within(dialog).getByTestId('file-library-save'));
    await act(() => settle());
    expect(saved).toEqual(['o1', 'o2']);
    expect(screen.getByText(/^Saved 1 file to your computer\./)).toBeTruthy();
  });

  it('deletes the selection on the service and lists what is left', async () => {
    let files = [listed('o1', ''), listed('t1', 's1')];
    host.commands.list_files = () => ({ ...usage({}), files });
    host.commands.delete_file = ({ fileId }) => {
      files = files.filter((file) => file.file_id !== fileId);
      return true;
    };
    await showRow();
    fireEvent.click(screen.getByTestId('file-library-open'));
    await act(() => settle());
    const dialog = screen.getByTestId('file-library');
    fireEvent.click(within(dialog).getByTestId('file-library-delete'));
    await act(() => settle());
    expect(screen.getByText('Deleted 1 file on the server.')).toBeTruthy();
    expect(
      within(dialog)
        .getAllByTestId('file-library-file')
        .map((r) => r.dataset.fileId),
    ).toEqual(['t1']);
    expect(within(dialog).getByTestId('file-library-delete')).toHaveProperty('disabled', true);
  });
});
