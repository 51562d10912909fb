import { afterEach, describe, expect, it, vi } from 'vitest';
import { configureChatEffects, type ServiceFileSummary } from './chat-effects';
import type { SessionRecord } from './chat-records';
import { CLOCK_MARGIN_MS, orphanFileCleanup, orphanedFiles } from './orphan-cleanup';

const HOUR = 3600 * 1000;
const STARTED = Date.parse('2026-12-15T12:00:00Z');
const at = (ms: number) => new Date(ms).toISOString();

// A session of this installation that last changed at `lastUpdate` and references `fileIds`.
const session = (id: string, lastUpdate: number, fileIds: string[] = []) =>
  ({
    id,
    lastUpdate,
    messages: [
      {
        id: `m-${id}`,
        date: '',
        role: 'user',
        content: '',
        attachments: fileIds.map((fileId) => ({ fileId, filename: 'a', mimeType: 't', bytes: 1 })),
      },
    ],
  }) as unknown as SessionRecord;

const file = (fileId: string, topicId: string, created: number, bytes = 10) =>
  ({ fileId, topicId, createdAt: at(created), bytes }) as ServiceFileSummary;

describe('orphanedFiles', () => {
  const here = [session('s1', STARTED - HOUR, ['kept']), session('s2', STARTED - 2 * HOUR)];

  it.each([
    ['a referenced file', file('kept', 's1', STARTED - 5 * HOUR), false],
    ['an unbound file from before this run', file('x', '', STARTED - HOUR), true],
    ['an unbound file made during this run', file('x', '', STARTED + 1000), false],
    [
      'a file of a held session made before it last changed',
      file('x', 's1', STARTED - 3 * HOUR),
      true,
    ],
    // Another installation attached it after this one last saw the session.
    [
      'a file of a held session made after it last changed',
      file('x', 's1', STARTED - HOUR / 2),
      false,
    ],
    [
      'a file made just before, within the clock margin',
      file('x', 's2', STARTED - 2 * HOUR - CLOCK_MARGIN_MS / 2),
      false,
    ],
    // The session was created on another installation and has not reached this one.
    [
      'a file of a session this installation does not hold',
      file('x', 'elsewhere', STARTED - 9 * HOUR),
      false,
    ],
    [
      'a file whose time cannot be read',
      { fileId: 'x', topicId: '', createdAt: 'soon', bytes: 1 },
      false,
    ],
  ])('%s: removed %s', (_, candidate, removed) => {
    expect(orphanedFiles([candidate], here, STARTED)).toEqual(removed ? [candidate] : []);
  });
});

describe('orphanFileCleanup', () => {
  afterEach(() => vi.restoreAllMocks());

  it('deletes the orphans it finds and reports what the service confirmed', async () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const deleteFiles = vi.fn(async (ids: string[]) => ids.slice(1));
    configureChatEffects({
      listServiceFiles: async () => [
        file('kept', 's1', STARTED - 9 * HOUR),
        file('o1', '', STARTED - 9 * HOUR, 100),
        file('o2', '', STARTED - 9 * HOUR, 250),
        file('theirs', 'elsewhere', STARTED - 9 * HOUR),
      ],
      deleteFiles,
    });
    await orphanFileCleanup([session('s1', STARTED, ['kept'])], STARTED);
    expect(deleteFiles).toHaveBeenCalledWith(['o1', 'o2']);
    expect(log).toHaveBeenCalledWith('[KivoAPI] Đã dọn 1 file mồ côi (250 bytes)');
  });

  it('asks nothing of the service while no session references a file', async () => {
    const listServiceFiles = vi.fn(async () => []);
    configureChatEffects({ listServiceFiles });
    await orphanFileCleanup([session('s1', STARTED), session('s2', STARTED)], STARTED);
    expect(listServiceFiles).not.toHaveBeenCalled();
  });

  it('deletes nothing and logs when the list cannot be read', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const deleteFiles = vi.fn(async (ids: string[]) => ids);
    configureChatEffects({ listServiceFiles: async () => undefined, deleteFiles });
    await expect(orphanFileCleanup([session('s1', STARTED, ['f'])], STARTED)).resolves.toBe(
      undefined,
    );
    expect(deleteFiles).not.toHaveBeenCalled();
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] đồng bộ file mồ côi thất bại');
  });
});
