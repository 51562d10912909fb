import { afterEach, describe, expect, it, vi } from 'vitest';
import { configureChatEffects } from './chat-effects';
import type { SessionRecord } from './chat-records';
import { orphanFileCleanup } from './orphan-cleanup';

const withAttachment = (fileId: string) =>
  ({
    messages: [
      {
        id: 'm',
        date: '',
        role: 'user',
        content: '',
        attachments: [{ fileId, filename: 'a', mimeType: 't', bytes: 1 }],
      },
    ],
  }) as unknown as SessionRecord;

describe('orphanFileCleanup', () => {
  afterEach(() => vi.restoreAllMocks());

  it('sends each referenced file once, across sessions', async () => {
    const syncFileList = vi.fn(async () => ({ deleted: 0, bytesFreed: 0 }));
    configureChatEffects({ syncFileList });
    await orphanFileCleanup([withAttachment('f1'), withAttachment('f2'), withAttachment('f1')]);
    expect(syncFileList).toHaveBeenCalledWith(['f1', 'f2']);
  });

  it('logs a failed sync and changes nothing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    configureChatEffects({
      syncFileList: async () => {
        throw new Error('offline');
      },
    });
    await expect(orphanFileCleanup([withAttachment('f1')])).resolves.toBeUndefined();
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] đồng bộ file mồ côi thất bại');
  });
});
