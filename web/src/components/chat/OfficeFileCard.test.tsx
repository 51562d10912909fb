import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import type { HostBridge } from '../../host/types';
import { toDataUrl } from '../../kivoapi/data-url';
import { storeOfficeFile } from '../../kivoapi/office-files';
import Locale from '../../locales';
import type { OfficeFileRef } from '../../store/chat-records';
import { resetStorage } from '../../utils/test-page';
import { useToasts } from '../ui/toast-store';
import { OfficeFileCard } from './OfficeFileCard';

const DOCX = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
const bytes = new TextEncoder().encode('PK fake document');

function installHost(savedPath: string | null) {
  const save = vi.fn<HostBridge['dialog']['save']>(async () => savedPath);
  const write = vi.fn<HostBridge['fs']['writeBinaryFile']>(async () => {});
  const bridge = new FakeHost(() => ({})).bridge();
  window.__KIVOAPI_HOST__ = {
    ...bridge,
    dialog: { save },
    fs: { ...bridge.fs, writeBinaryFile: write },
  };
  return { save, write };
}

async function storedRef(): Promise<OfficeFileRef> {
  const fileId = await storeOfficeFile({
    filename: 'Báo cáo.docx',
    mimeType: DOCX,
    size: bytes.length,
    dataUrl: toDataUrl(bytes, DOCX),
  });
  return { filename: 'Báo cáo.docx', mimeType: DOCX, bytes: 2048, fileId, topicId: 's1' };
}

const toasts = () => useToasts.getState().toasts.map((t) => t.content);

beforeEach(async () => {
  await resetStorage();
  useToasts.setState({ toasts: [] });
});

afterEach(() => {
  cleanup();
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('office file card', () => {
  it('describes the file and saves its bytes where the user chooses', async () => {
    const { save, write } = installHost('/home/me/Báo cáo.docx');
    render(<OfficeFileCard file={await storedRef()} />);
    expect(screen.getByTestId('office-file-name').getAttribute('title')).toBe('Báo cáo.docx');
    expect(screen.getByTestId('office-file-details').textContent).toBe('Word · 2.0 KB');

    fireEvent.click(screen.getByTestId('office-file-download'));
    await waitFor(() => expect(toasts()).toEqual([Locale.Download.Success]));
    expect(save).toHaveBeenCalledWith({
      defaultPath: 'Báo cáo.docx',
      filters: [
        { name: 'DOCX files', extensions: ['docx'] },
        { name: 'All Files', extensions: ['*'] },
      ],
    });
    const [path, written] = write.mock.calls[0];
    expect(path).toBe('/home/me/Báo cáo.docx');
    expect(Array.from(written)).toEqual(Array.from(bytes));
  });

  it('ignores clicks while a download is running', async () => {
    let answer!: (path: string | null) => void;
    const { save } = installHost(null);
    save.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    render(<OfficeFileCard file={await storedRef()} />);
    const button = screen.getByTestId('office-file-download');
    fireEvent.click(button);
    await waitFor(() => expect(save).toHaveBeenCalledTimes(1));
    fireEvent.click(button);
    fireEvent.click(button);
    await act(async () => answer(null));
    expect(save).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['the dialog is cancelled', null, undefined, undefined],
    ['writing fails', '/x.docx', new Error('disk full'), '[KivoAPI] download binary failed'],
  ])('toasts a failed download when %s', async (_name, path, writeError, logged) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { write } = installHost(path);
    if (writeError) write.mockRejectedValue(writeError);
    render(<OfficeFileCard file={await storedRef()} />);
    fireEvent.click(screen.getByTestId('office-file-download'));
    await waitFor(() => expect(toasts()).toEqual([Locale.Download.Failed]));
    if (logged) expect(error.mock.calls[0][0]).toBe(logged);
  });

  it('saves the embedded copy of an older message, and reports a file that is gone', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { write } = installHost('/old.pdf');
    const old = { filename: 'old.pdf', mimeType: 'application/pdf', bytes: 3 };
    const { rerender } = render(
      <OfficeFileCard file={{ ...old, dataUrl: 'data:application/pdf;base64,JVBE' }} />,
    );
    fireEvent.click(screen.getByTestId('office-file-download'));
    await waitFor(() =>
      expect(write).toHaveBeenCalledWith('/old.pdf', new Uint8Array([37, 80, 68])),
    );

    rerender(<OfficeFileCard file={{ ...old, fileId: 'of-gone-000000' }} />);
    fireEvent.click(screen.getByTestId('office-file-download'));
    await waitFor(() =>
      expect(error.mock.calls.at(-1)?.[0]).toBe('[KivoAPI] office file not found'),
    );
    expect(write).toHaveBeenCalledTimes(1);
  });
});

describe('code preview', () => {
  const code = Array.from({ length: 30 }, (_, i) => `print(${i + 1})`).join('\n') + '\n';
  const file: OfficeFileRef = {
    filename: 'main.py',
    mimeType: 'text/x-python',
    bytes: code.length,
    fileId: 'of-x',
    language: 'python',
    previewText: code,
  };

  it('shows 24 of 30 lines, highlighted, and unfolds the rest', async () => {
    render(<OfficeFileCard file={file} />);
    expect(screen.getByTestId('office-file-details').textContent).toBe(`Code · ${code.length} B`);
    expect(screen.getByTestId('office-preview-lines').textContent).toBe('30 lines');
    const codeBox = screen.getByTestId('office-preview-code');
    await waitFor(() =>
      expect(codeBox.querySelector('.hljs-built_in, .hljs-number')).not.toBeNull(),
    );
    expect(codeBox.textContent).toBe(code.split('\n').slice(0, 24).join('\n'));

    const toggle = screen.getByTestId('office-preview-toggle');
    expect(toggle.textContent).toBe('Show more (6 more lines)');
    fireEvent.click(toggle);
    expect(toggle.textContent).toBe('Show less');
    await waitFor(() => expect(codeBox.textContent).toBe(code.slice(0, -1)));
  });

  it('copies the whole text', async () => {
    const copy = vi.fn(async () => {});
    installHost(null);
    window.__KIVOAPI_HOST__!.clipboard.writeText = copy;
    render(<OfficeFileCard file={file} />);
    fireEvent.click(screen.getByTestId('office-preview-copy'));
    await waitFor(() => expect(copy).toHaveBeenCalledWith(code));
  });

  it('shows a short file whole, escaped, without a toggle', async () => {
    render(<OfficeFileCard file={{ ...file, language: undefined, previewText: '<b>&</b>' }} />);
    expect(screen.queryByTestId('office-preview-toggle')).toBeNull();
    expect(screen.getByTestId('office-preview-lines').textContent).toBe('1 line');
    await waitFor(() =>
      expect(screen.getByTestId('office-preview-code').textContent).toBe('<b>&</b>'),
    );
  });
});
