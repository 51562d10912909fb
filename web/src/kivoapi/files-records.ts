// The service's file records as the page uses them, read from answers whose fields may be
// missing or of another type: a missing text becomes "", a missing number 0.

/** Where the file commands go and the `Authorization` value they carry ("" for none). */
export interface FileServiceAccess {
  baseUrl: string;
  authorization: string;
}

export interface FileUsageFigures {
  usedBytes: number;
  maxBytes: number;
  usedFiles: number;
  percent: number;
  warn: boolean;
  overQuota: boolean;
  warnPercent: number;
}

export interface ServiceFile {
  fileId: string;
  filename: string;
  mimeType: string;
  bytes: number;
  /** The service's time text; its first 10 characters are the date. */
  createdAt: string;
  expiresAt: number;
  /** "" when the file belongs to no conversation. */
  topicId: string;
  kind: 'artifact' | 'attachment';
}

export interface FileListing extends Omit<FileUsageFigures, 'warnPercent'> {
  files: ServiceFile[];
}

export interface DownloadedFile {
  filename: string;
  path: string;
  bytes: number;
}

export const DEFAULT_WARN_PERCENT = 80;

type Fields = Record<string, unknown>;

const fieldsOf = (value: unknown): Fields =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as Fields) : {};
const numberOf = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0;
const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

function figures(answer: Fields): Omit<FileUsageFigures, 'warnPercent'> {
  return {
    usedBytes: numberOf(answer.used_bytes),
    maxBytes: numberOf(answer.max_bytes),
    usedFiles: numberOf(answer.used_files),
    percent: numberOf(answer.percent),
    warn: answer.warn === true,
    overQuota: answer.over_quota === true,
  };
}

/** The usage figures of a quota answer; `warn_percent` only where the answer carries it. */
export function usageFromAnswer(answer: unknown): FileUsageFigures {
  const fields = fieldsOf(answer);
  const warnPercent =
    typeof fields.warn_percent === 'number' ? fields.warn_percent : DEFAULT_WARN_PERCENT;
  return { ...figures(fields), warnPercent };
}

export function fileFromAnswer(entry: unknown): ServiceFile {
  const fields = fieldsOf(entry);
  return {
    fileId: textOf(fields.file_id),
    filename: textOf(fields.filename),
    mimeType: textOf(fields.mime_type),
    bytes: numberOf(fields.bytes),
    createdAt: textOf(fields.created_at),
    expiresAt: numberOf(fields.expires_at),
    topicId: textOf(fields.topic_id),
    kind: fields.kind === 'artifact' ? 'artifact' : 'attachment',
  };
}

export function listingFromAnswer(answer: unknown): FileListing {
  const fields = fieldsOf(answer);
  const files = Array.isArray(fields.files) ? fields.files.map(fileFromAnswer) : [];
  return { ...figures(fields), files };
}
