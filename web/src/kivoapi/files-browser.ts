// The file operations of a build that runs in a plain browser: the page's own proxy path
// stands in for the host's commands.
import { ProxyPath } from '../client/providers';
import {
  listingFromAnswer,
  usageFromAnswer,
  type FileListing,
  type FileUsageFigures,
} from './files-records';

const FILES = `${ProxyPath.KivoAPI}/files`;

function headers(authorization: string, json = false): Record<string, string> {
  return {
    ...(authorization && { Authorization: authorization }),
    ...(json && { 'Content-Type': 'application/json' }),
  };
}

async function readJson(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return null;
  }
}

function serviceErrorText(body: string, status: number): string {
  try {
    const parsed: unknown = JSON.parse(body);
    if (parsed && typeof parsed === 'object') {
      const { error, message } = parsed as { error?: { message?: unknown }; message?: unknown };
      if (typeof error?.message === 'string') return error.message;
      if (typeof message === 'string') return message;
    }
  } catch {
    // Not JSON: the raw answer says it best.
  }
  return body || `HTTP ${status}`;
}

export interface BrowserUpload {
  file_id: string;
  filename?: string;
  mime_type?: string;
  bytes?: number;
}

export async function browserUpload(
  authorization: string,
  file: Blob,
  filename: string,
  topicId: string,
): Promise<BrowserUpload> {
  const form = new FormData();
  form.append('file', file, filename);
  const response = await fetch(FILES, {
    method: 'POST',
    headers: { ...headers(authorization), ...(topicId && { 'X-Kivo-Topic': topicId }) },
    body: form,
  });
  const body = await response.text();
  if (!response.ok) {
    throw new Error('Upload thất bại: ' + serviceErrorText(body, response.status));
  }
  let answer: Record<string, unknown> = {};
  try {
    answer = (JSON.parse(body) as Record<string, unknown>) ?? {};
  } catch {
    // An answer that is not JSON carries no id: refused below.
  }
  const id = typeof answer.id === 'string' ? answer.id : answer.file_id;
  if (typeof id !== 'string' || id === '') {
    throw new Error('Upload thất bại: server không trả về file_id');
  }
  return { ...answer, file_id: id } as BrowserUpload;
}

export async function browserUsage(authorization: string): Promise<FileUsageFigures | undefined> {
  const response = await fetch(`${FILES}/usage`, { headers: headers(authorization) });
  return response.ok ? usageFromAnswer(await readJson(response)) : undefined;
}

export async function browserList(authorization: string): Promise<FileListing | undefined> {
  const response = await fetch(`${FILES}/list`, { headers: headers(authorization) });
  return response.ok ? listingFromAnswer(await readJson(response)) : undefined;
}

const fileUrl = (fileId: string) => `${FILES}/${encodeURIComponent(fileId)}`;

export async function browserDelete(authorization: string, fileId: string): Promise<boolean> {
  const response = await fetch(fileUrl(fileId), {
    method: 'DELETE',
    headers: headers(authorization),
  });
  return response.ok;
}

/** Saves the file through the browser's own download; answers the size it got. */
export async function browserDownload(
  authorization: string,
  fileId: string,
  filename: string,
): Promise<number | undefined> {
  const response = await fetch(fileUrl(fileId), { headers: headers(authorization) });
  if (!response.ok) return undefined;
  const blob = await response.blob();
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = filename || 'download.bin';
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
  return blob.size;
}

export async function browserBind(
  authorization: string,
  topicId: string,
  fileIds: string[],
): Promise<number> {
  const response = await fetch(`${FILES}/topic`, {
    method: 'POST',
    headers: headers(authorization, true),
    body: JSON.stringify({ topic_id: topicId, file_ids: fileIds }),
  });
  if (!response.ok) return 0;
  const updated = (await readJson(response)) as { updated?: unknown } | null;
  return typeof updated?.updated === 'number' ? updated.updated : 0;
}

export async function browserKeepOnly(
  authorization: string,
  keepFileIds: string[],
): Promise<unknown> {
  const response = await fetch(`${FILES}/sync`, {
    method: 'POST',
    headers: headers(authorization, true),
    body: JSON.stringify({ keep_file_ids: keepFileIds }),
  });
  return response.ok ? readJson(response) : undefined;
}
