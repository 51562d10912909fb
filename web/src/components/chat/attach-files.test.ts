import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FileUsageFigures } from '../../kivoapi/files';
import type { AttachmentRef } from '../../store';
import { attachSelection, type AttachServices } from './attach-files';
import { appendImages } from './images';

const named = (name: string, type = '') => new File(['data'], name, { type });

function services(overrides: Partial<AttachServices> = {}) {
  const toasts: [string, number | undefined][] = [];
  const uploads: [string, string][] = [];
  const used: AttachServices = {
    upload: vi.fn(async (file: File, topicId: string) => {
      uploads.push([file.name, topicId]);
      return { fileId: `id-${file.name}`, filename: file.name, mimeType: file.type, bytes: 4 };
    }),
    imageUrl: async (file) => `data:image/jpeg;base64,${file.name}`,
    quota: async () => undefined,
    toast: (text, durationMs) => void toasts.push([text, durationMs]),
    ...overrides,
  };
  return { used, toasts, uploads };
}

afterEach(() => vi.restoreAllMocks());

describe('attaching a selection', () => {
  it('uploads documents in order for the session and takes images aside', async () => {
    const { used, toasts, uploads } = services();
    const chosen = await attachSelection(
      [named('report.pdf', 'application/pdf'), named('shot.png', 'image/png'), named('notes.MD')],
      'session-1',
      used,
    );
    expect(uploads).toEqual([
      ['report.pdf', 'session-1'],
      ['notes.MD', 'session-1'],
    ]);
    expect(chosen?.attachments.map((a: AttachmentRef) => a.fileId)).toEqual([
      'id-report.pdf',
      'id-notes.MD',
    ]);
    expect(chosen?.images).toEqual(['data:image/jpeg;base64,shot.png']);
    expect(toasts).toEqual([['Attached 2 files', undefined]]);
  });

  it('refuses each unsupported file and still counts the images', async () => {
    const { used, toasts } = services();
    const chosen = await attachSelection(
      [named('script.py', 'text/x-python'), named('movie.mp4', 'video/mp4')],
      's',
      used,
    );
    expect(chosen).toEqual({ images: [], imageFiles: [], attachments: [] });
    expect(toasts.map(([text]) => text)).toEqual([
      'Unsupported file type: script.py',
      'Unsupported file type: movie.mp4',
      'Attached 0 images',
    ]);
  });

  it('of four pictures the message keeps the first three', async () => {
    const { used, toasts } = services();
    const chosen = await attachSelection(
      ['1.png', '2.png', '3.png', '4.png'].map((n) => named(n, 'image/png')),
      's',
      used,
    );
    expect(appendImages([], chosen!.images)).toHaveLength(3);
    expect(appendImages([], chosen!.images).at(-1)).toContain('3.png');
    expect(toasts.map(([text]) => text)).toEqual(['Attached 4 images']);
  });

  it('warns for six seconds with both sizes when the upload filled the quota', async () => {
    const over = { overQuota: true, usedBytes: 52428800, maxBytes: 52428800 };
    const { used, toasts } = services({ quota: async () => over as FileUsageFigures });
    await attachSelection([named('a.pdf', 'application/pdf')], 's', used);
    expect(toasts[1]).toEqual([
      'Storage quota exceeded (50.0 MB / 50.0 MB). Delete old conversations or save files to your computer.',
      6000,
    ]);
  });

  it('asks for the quota only when documents went up', async () => {
    const quota = vi.fn(async () => undefined);
    await attachSelection([named('a.png', 'image/png')], 's', services({ quota }).used);
    expect(quota).not.toHaveBeenCalled();
  });

  it('attaches nothing of a selection when one upload fails, and says why', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const progress = vi.fn();
    const { used, toasts, uploads } = services({
      upload: async (file) => {
        if (file.name === 'b.pdf') throw new Error('Upload that bai: file too large');
        uploads.push([file.name, '']);
        return { fileId: 'x', filename: file.name, mimeType: '', bytes: 1 };
      },
      progress,
    });
    const chosen = await attachSelection(
      [named('a.pdf', 'application/pdf'), named('b.pdf', 'application/pdf'), named('c.pdf')],
      's',
      used,
    );
    expect(chosen).toBeUndefined();
    expect(uploads.map(([name]) => name)).toEqual(['a.pdf']);
    expect(toasts).toEqual([['Upload failed: file too large', undefined]]);
    expect(console.error).toHaveBeenCalledWith('[KivoAPI] upload file failed', expect.any(Error));
    // The uploading state ends also after a failure.
    expect(progress).toHaveBeenLastCalledWith(undefined);
  });
});
