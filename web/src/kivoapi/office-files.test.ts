import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getKeyval, loadPage, resetStorage } from '../utils/test-page';

const record = {
  filename: 'report.md',
  mimeType: 'text/markdown',
  size: 4,
  dataUrl: 'data:text/markdown;base64,IyBoaQ==',
  previewText: '# hi',
};

const loadOfficeFiles = () => loadPage(() => import('./office-files'));

describe('office-file store', () => {
  beforeEach(async () => {
    await resetStorage();
  });
  afterEach(() => vi.restoreAllMocks());

  it('keeps records under their id across page loads', async () => {
    const first = await loadOfficeFiles();
    const id = await first.storeOfficeFile(record);
    expect(id).toMatch(/^of-[0-9a-z]+-[0-9a-z]{6}$/);
    expect(await getKeyval(`kivoapi-office-file:${id}`)).toEqual(record);

    const next = await loadOfficeFiles();
    expect(await next.readOfficeFile(id)).toEqual(record);
    expect(await next.readOfficePreview(id)).toBe('# hi');
    expect(await next.readOfficeFile('of-missing-000000')).toBeUndefined();
  });

  it('still answers with an id, from memory, when storage fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const files = await loadOfficeFiles();
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new Error('no storage');
    });
    const id = await files.storeOfficeFile(record);
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] persist office file failed');
    expect(await files.readOfficeFile(id)).toEqual(record);

    expect(await files.readOfficeFile('of-other-000000')).toBeUndefined();
    expect(error.mock.calls[1][0]).toBe('[KivoAPI] read office file failed');
  });
});
