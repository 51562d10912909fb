// The service's file operations: attachments uploaded for a conversation, the quota, the file
// list, deleting, downloading, binding to a topic and keeping only the files still used.
// Inside the program they are host commands; in a browser they go through the page's proxy.
// Every operation but the upload answers a failure value instead of throwing.
import { invoke, isDesktopApp } from '../host';
import Locale from '../locales';
import {
  browserBind,
  browserDelete,
  browserDownload,
  browserKeepOnly,
  browserList,
  browserUpload,
  browserUsage,
} from './files-browser';
import {
  listingFromAnswer,
  usageFromAnswer,
  type DownloadedFile,
  type FileListing,
  type FileServiceAccess,
  type FileUsageFigures,
} from './files-records';
import { fileMimeType } from './mime-types';

export * from './files-records';

/** A file the service keeps for a message (the chat store's attachment record). */
export interface UploadedFile {
  fileId: string;
  filename: string;
  mimeType: string;
  bytes: number;
  topicId?: string;
}

export interface KeepOnlyResult {
  deleted: number;
  bytesFreed: number;
}

/** The files API's base: the configured service address or the program's, always absolute. */
export function fileServiceBase(configuredUrl: string, defaultApiBase: string): string {
  let base = configuredUrl.trim() || defaultApiBase;
  if (base.endsWith('/')) base = base.slice(0, -1);
  return base.startsWith('http') ? base : `https://${base}`;
}

type Base64Bytes = Uint8Array & { toBase64?: () => string };

/**
 * The file's bytes as standard Base64: by the engine's own encoder where there is one, which
 * holds up the window far less than making a data URL of a large document.
 */
export async function readAsBase64(file: Blob): Promise<string> {
  if (typeof (Uint8Array.prototype as Base64Bytes).toBase64 === 'function') {
    const bytes: Base64Bytes = new Uint8Array(await file.arrayBuffer());
    return bytes.toBase64!();
  }
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

interface UploadAnswer {
  file_id?: unknown;
  filename?: unknown;
  mime_type?: unknown;
  bytes?: unknown;
}

/** The stored record of an upload: the service's values, the local ones where it gave none. */
export function uploadedFileFrom(
  answer: UploadAnswer,
  local: { filename: string; mimeType: string; bytes: number; topicId: string },
): UploadedFile {
  const text = (value: unknown, fallback: string) =>
    typeof value === 'string' && value ? value : fallback;
  return {
    fileId: String(answer.file_id ?? ''),
    filename: text(answer.filename, local.filename),
    mimeType: text(answer.mime_type, local.mimeType),
    bytes: typeof answer.bytes === 'number' ? answer.bytes : local.bytes,
    ...(local.topicId && { topicId: local.topicId }),
  };
}

/**
 * Why an upload failed, in words for the user: the host's own prefix would only repeat the
 * toast's, and a request that never reached the service says so instead of the network
 * library's words.
 */
export function uploadFailureText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  const refused = /^Upload (that bai|thất bại): /.exec(text);
  if (refused) return text.slice(refused[0].length);
  if (text.startsWith('khong upload duoc file:')) return Locale.KivoAPI.Files.Unreachable;
  return text;
}

/** Uploads a file bound to a conversation; throws with the service's words when refused. */
export async function uploadFile(
  access: FileServiceAccess,
  file: File,
  topicId: string,
  name?: string,
): Promise<UploadedFile> {
  const local = {
    filename: name || file.name || 'upload.bin',
    mimeType: fileMimeType(file),
    bytes: file.size,
    topicId: topicId.trim(),
  };
  if (!isDesktopApp()) {
    const answer = await browserUpload(access.authorization, file, local.filename, local.topicId);
    return uploadedFileFrom(answer, local);
  }
  const answer = await invoke<UploadAnswer>('upload_file', {
    baseUrl: access.baseUrl,
    filename: local.filename,
    mimeType: local.mimeType,
    authorization: access.authorization,
    dataBase64: await readAsBase64(file),
    topicId: local.topicId,
  });
  return uploadedFileFrom(answer ?? {}, local);
}

async function orNothing<T>(what: string, run: () => Promise<T>): Promise<T | undefined> {
  try {
    return await run();
  } catch (error) {
    console.error(`[KivoAPI] ${what}`, error);
    return undefined;
  }
}

export function fileUsage(access: FileServiceAccess): Promise<FileUsageFigures | undefined> {
  return orNothing('đọc dung lượng file thất bại', async () => {
    if (!isDesktopApp()) return browserUsage(access.authorization);
    const answer = await invoke('file_usage', {
      baseUrl: access.baseUrl,
      authorization: access.authorization,
    });
    return usageFromAnswer(answer);
  });
}

export function listFiles(access: FileServiceAccess): Promise<FileListing | undefined> {
  return orNothing('lấy danh sách file thất bại', async () => {
    if (!isDesktopApp()) return browserList(access.authorization);
    const answer = await invoke('list_files', {
      baseUrl: access.baseUrl,
      authorization: access.authorization,
    });
    return listingFromAnswer(answer);
  });
}

export async function deleteFile(
  access: FileServiceAccess,
  fileId: string,
): Promise<{ fileId: string; ok: boolean }> {
  const ok = await orNothing('xoá file thất bại', async () => {
    if (!isDesktopApp()) return browserDelete(access.authorization, fileId);
    return invoke('delete_file', {
      baseUrl: access.baseUrl,
      fileId,
      authorization: access.authorization,
    });
  });
  return { fileId, ok: Boolean(ok) };
}

const distinctIds = (ids: string[]) => [...new Set(ids.filter((id) => id.trim() !== ''))];

/** Deletes the files all at once; answers how many the service confirmed. */
export async function deleteFiles(access: FileServiceAccess, fileIds: string[]): Promise<number> {
  const results = await Promise.all(distinctIds(fileIds).map((id) => deleteFile(access, id)));
  return results.filter((result) => result.ok).length;
}

/** Saves a file into the download folder (the browser's own download outside the program). */
export function downloadFile(
  access: FileServiceAccess,
  fileId: string,
  filename: string,
): Promise<DownloadedFile | undefined> {
  return orNothing('tải file thất bại', async () => {
    if (!isDesktopApp()) {
      const bytes = await browserDownload(access.authorization, fileId, filename);
      return bytes === undefined ? undefined : { filename, path: '', bytes };
    }
    const answer = await invoke<{ filename?: string; path?: string; bytes?: number }>(
      'download_file',
      {
        baseUrl: access.baseUrl,
        fileId,
        filename,
        targetDir: '',
        authorization: access.authorization,
      },
    );
    return {
      filename: answer?.filename ?? filename,
      path: answer?.path ?? '',
      bytes: answer?.bytes ?? 0,
    };
  });
}

/** Binds files to a conversation; answers how many ids were sent, 0 when nothing was. */
export async function bindFilesToTopic(
  access: FileServiceAccess,
  fileIds: string[],
  topicId: string,
): Promise<number> {
  const ids = distinctIds(fileIds);
  if (ids.length === 0 || topicId.trim() === '') return 0;
  const sent = await orNothing('gắn topic cho file thất bại', async () => {
    if (!isDesktopApp()) return browserBind(access.authorization, topicId, ids);
    await invoke('attach_topic', {
      baseUrl: access.baseUrl,
      authorization: access.authorization,
      topicId,
      fileIds: ids,
    });
    return ids.length;
  });
  return sent ?? 0;
}

/** Asks the service to delete every file of the account not in the list. */
export async function syncKivoAPIFileList(
  access: FileServiceAccess,
  keepFileIds: string[],
): Promise<KeepOnlyResult> {
  const none = { deleted: 0, bytesFreed: 0 };
  if (keepFileIds.length === 0) return none;
  const answer = await orNothing('đồng bộ danh sách file thất bại', async () =>
    isDesktopApp()
      ? invoke('sync_files', {
          baseUrl: access.baseUrl,
          authorization: access.authorization,
          keepFileIds,
        })
      : browserKeepOnly(access.authorization, keepFileIds),
  );
  const fields = (answer ?? {}) as { deleted?: unknown; bytes_freed?: unknown };
  const count = (value: unknown) => (typeof value === 'number' ? value : 0);
  return answer ? { deleted: count(fields.deleted), bytesFreed: count(fields.bytes_freed) } : none;
}
