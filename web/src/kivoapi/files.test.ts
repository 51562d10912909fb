import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../client/fake-host';
import {
  bindFilesToTopic,
  deleteFiles,
  downloadFile,
  fileFromAnswer,
  fileServiceBase,
  fileUsage,
  listFiles,
  listingFromAnswer,
  syncKivoAPIFileList,
  uploadFailureText,
  uploadFile,
  usageFromAnswer,
} from './files';

const access = { baseUrl: 'http://service.test/v1', authorization: 'Bearer t' };

describe('reading the service answers', () => {
  it.each([
    [null, { usedBytes: 0, maxBytes: 0, usedFiles: 0, percent: 0, warn: false, overQuota: false }],
    [
      { used_bytes: 5, max_bytes: 10, used_files: 2, percent: 12.7, warn: true, over_quota: true },
      { usedBytes: 5, maxBytes: 10, usedFiles: 2, percent: 12.7, warn: true, overQuota: true },
    ],
    // Texts and other types are not numbers or flags.
    [
      { used_bytes: '12', max_bytes: null, warn: 'yes', over_quota: 1 },
      { usedBytes: 0, maxBytes: 0, usedFiles: 0, percent: 0, warn: false, overQuota: false },
    ],
  ])('usage %j', (answer, figures) => {
    expect(usageFromAnswer(answer)).toEqual({ ...figures, warnPercent: 80 });
  });

  it('a browser answer may carry its own warning threshold', () => {
    expect(usageFromAnswer({ warn_percent: 90 }).warnPercent).toBe(90);
  });

  it.each([
    [
      {},
      {
        fileId: '',
        filename: '',
        mimeType: '',
        bytes: 0,
        createdAt: '',
        expiresAt: 0,
        topicId: '',
        kind: 'attachment',
      },
    ],
    [
      {
        file_id: 'f1',
        filename: 'a.pdf',
        mime_type: 'application/pdf',
        bytes: 9,
        created_at: '2026-12-14T10:00:00Z',
        expires_at: 1800000000,
        topic_id: 's1',
        kind: 'artifact',
      },
      {
        fileId: 'f1',
        filename: 'a.pdf',
        mimeType: 'application/pdf',
        bytes: 9,
        createdAt: '2026-12-14T10:00:00Z',
        expiresAt: 1800000000,
        topicId: 's1',
        kind: 'artifact',
      },
    ],
    [
      { file_id: 7, kind: 'report', bytes: '9' },
      expect.objectContaining({ fileId: '', kind: 'attachment', bytes: 0 }),
    ],
  ])('file entry %j', (entry, expected) => {
    expect(fileFromAnswer(entry)).toEqual(expected);
  });

  it('a list without a files array has no files, and keeps its figures', () => {
    expect(listingFromAnswer({ files: 'none', used_files: 3 })).toMatchObject({
      files: [],
      usedFiles: 3,
    });
  });
});

describe('the files base address', () => {
  it.each([
    ['', 'https://kivoapi.com/v1', 'https://kivoapi.com/v1'],
    ['http://localhost:8080/v1/', 'https://kivoapi.com/v1', 'http://localhost:8080/v1'],
    ['  api.example.com/v1 ', 'https://kivoapi.com/v1', 'https://api.example.com/v1'],
  ])('configured %j gives %j', (configured, fallback, expected) => {
    expect(fileServiceBase(configured, fallback)).toBe(expected);
  });
});

describe('through the host', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = new FakeHost(() => ({})).install();
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    FakeHost.uninstall();
    vi.restoreAllMocks();
  });

  const argsOf = (command: string) =>
    host.invocations.filter((call) => call.command === command).map((call) => call.args);

  it('uploads the bytes in Base64 under the type its name gives, bound to the topic', async () => {
    host.commands.upload_file = () => ({ file_id: 'f9', filename: 'notes.md', bytes: 5 });
    const file = new File(['hello'], 'notes.MD');
    const ref = await uploadFile(access, file, '  s1 ');
    expect(argsOf('upload_file')).toEqual([
      {
        baseUrl: access.baseUrl,
        authorization: 'Bearer t',
        filename: 'notes.MD',
        mimeType: 'text/markdown',
        dataBase64: 'aGVsbG8=',
        topicId: 's1',
      },
    ]);
    // The service's values win; the local ones fill what it left out.
    expect(ref).toEqual({
      fileId: 'f9',
      filename: 'notes.md',
      mimeType: 'text/markdown',
      bytes: 5,
      topicId: 's1',
    });
  });

  it('an upload without a topic or a name carries neither', async () => {
    host.commands.upload_file = () => ({ file_id: 'f1' });
    const ref = await uploadFile(access, new File(['x'], ''), '');
    expect(argsOf('upload_file')[0]).toMatchObject({ filename: 'upload.bin', topicId: '' });
    expect(ref).toEqual({
      fileId: 'f1',
      filename: 'upload.bin',
      mimeType: 'application/octet-stream',
      bytes: 1,
    });
  });

  it('a refused upload throws the host error', async () => {
    host.commands.upload_file = () => {
      throw new Error('Upload that bai: quota exceeded');
    };
    await expect(uploadFile(access, new File(['x'], 'a.pdf'), 's1')).rejects.toThrow(
      'Upload that bai: quota exceeded',
    );
  });

  it('the other operations answer their failure values instead of throwing', async () => {
    for (const command of [
      'file_usage',
      'list_files',
      'download_file',
      'attach_topic',
      'sync_files',
    ]) {
      host.commands[command] = () => {
        throw new Error('khong doc duoc phan hoi: offline');
      };
    }
    expect(await fileUsage(access)).toBeUndefined();
    expect(await listFiles(access)).toBeUndefined();
    expect(await downloadFile(access, 'f1', 'a.pdf')).toBeUndefined();
    expect(await bindFilesToTopic(access, ['f1'], 's1')).toBe(0);
    expect(await syncKivoAPIFileList(access, ['f1'])).toEqual({ deleted: 0, bytesFreed: 0 });
  });

  it('deletes distinct ids at once and counts only the confirmed ones', async () => {
    host.commands.delete_file = ({ fileId }) => {
      if (fileId === 'broken') throw new Error('khong xoa duoc file: offline');
      return fileId !== 'missing';
    };
    expect(await deleteFiles(access, ['a', 'b', 'a', '', 'missing', 'broken'])).toBe(2);
    expect(argsOf('delete_file').map((args) => args.fileId)).toEqual([
      'a',
      'b',
      'missing',
      'broken',
    ]);
  });

  it.each([
    [[], 's1'],
    [['', ' '], 's1'],
    [['f1'], '  '],
  ])('binding %j to %j sends nothing', async (ids, topic) => {
    host.commands.attach_topic = () => 1;
    expect(await bindFilesToTopic(access, ids, topic)).toBe(0);
    expect(argsOf('attach_topic')).toEqual([]);
  });

  it('binds the distinct ids and answers how many it sent', async () => {
    host.commands.attach_topic = () => 1;
    expect(await bindFilesToTopic(access, ['f1', 'f2', 'f1'], 's1')).toBe(2);
    expect(argsOf('attach_topic')[0]).toMatchObject({ topicId: 's1', fileIds: ['f1', 'f2'] });
  });

  it('keep-only never sends an empty list, and reads the service counts', async () => {
    host.commands.sync_files = () => ({ deleted: 3, bytes_freed: 4096 });
    expect(await syncKivoAPIFileList(access, [])).toEqual({ deleted: 0, bytesFreed: 0 });
    expect(argsOf('sync_files')).toEqual([]);
    expect(await syncKivoAPIFileList(access, ['f1'])).toEqual({ deleted: 3, bytesFreed: 4096 });
    expect(argsOf('sync_files')[0]).toMatchObject({ keepFileIds: ['f1'] });
  });

  it('downloads into the default folder', async () => {
    host.commands.download_file = () => ({
      filename: 'a.pdf',
      path: '/home/u/Downloads/a.pdf',
      bytes: 4,
    });
    expect(await downloadFile(access, 'f1', 'a.pdf')).toEqual({
      filename: 'a.pdf',
      path: '/home/u/Downloads/a.pdf',
      bytes: 4,
    });
    expect(argsOf('download_file')[0]).toMatchObject({ fileId: 'f1', targetDir: '' });
  });
});

describe('in a browser, through the page proxy', () => {
  const fetchMock = vi.fn<typeof fetch>();
  beforeEach(() => {
    FakeHost.uninstall();
    vi.stubGlobal('fetch', fetchMock);
    fetchMock.mockReset();
  });
  afterEach(() => vi.unstubAllGlobals());

  it('uploads a multipart form with the topic header and takes the id from "id"', async () => {
    fetchMock.mockResolvedValue(new Response(JSON.stringify({ id: 'f3', bytes: 2 })));
    const ref = await uploadFile(access, new File(['hi'], 'a.txt', { type: 'text/plain' }), 's1');
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe('/api/kivoapi/files');
    expect(init?.headers).toMatchObject({ Authorization: 'Bearer t', 'X-Kivo-Topic': 's1' });
    const form = init?.body as FormData;
    expect((form.get('file') as File).name).toBe('a.txt');
    expect(ref).toMatchObject({ fileId: 'f3', bytes: 2, topicId: 's1' });
  });

  it.each([
    [400, '{"error":{"message":"too big"}}', 'Upload thất bại: too big'],
    [413, '{"message":"quota"}', 'Upload thất bại: quota'],
    [502, 'bad gateway', 'Upload thất bại: bad gateway'],
    [500, '', 'Upload thất bại: HTTP 500'],
    [200, '{"id":7}', 'Upload thất bại: server không trả về file_id'],
  ])('status %i with %j throws %j', async (status, body, message) => {
    fetchMock.mockResolvedValue(new Response(body, { status }));
    await expect(uploadFile(access, new File(['x'], 'a.pdf'), '')).rejects.toThrow(message);
  });

  it('deletes by the encoded id and reads failures as not deleted', async () => {
    fetchMock
      .mockResolvedValueOnce(new Response('{}'))
      .mockResolvedValueOnce(new Response('{}', { status: 404 }));
    expect(await deleteFiles(access, ['a/b', 'gone'])).toBe(1);
    expect(fetchMock.mock.calls[0][0]).toBe('/api/kivoapi/files/a%2Fb');
    expect(fetchMock.mock.calls[0][1]?.method).toBe('DELETE');
  });

  it('binding answers the service count', async () => {
    fetchMock.mockResolvedValue(new Response('{"updated":2}'));
    expect(await bindFilesToTopic(access, ['f1', 'f2'], 's1')).toBe(2);
    expect(JSON.parse(String(fetchMock.mock.calls[0][1]?.body))).toEqual({
      topic_id: 's1',
      file_ids: ['f1', 'f2'],
    });
  });
});

describe('the reason an upload failed', () => {
  it.each([
    ['Upload that bai: quota exceeded', 'quota exceeded'],
    ['Upload thất bại: server không trả về file_id', 'server không trả về file_id'],
    ['khong upload duoc file: Couldn\u0027t connect to server', 'KivoAPI could not be reached'],
    ['du lieu base64 khong hop le', 'du lieu base64 khong hop le'],
  ])('%j reads %j', (message, reason) => {
    expect(uploadFailureText(new Error(message))).toBe(reason);
  });
});
