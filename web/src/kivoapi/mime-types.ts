// Which files the chat accepts: documents go to the service, images to the image path.

/** Document types the service reads for a model, compared in lower case. */
export const DOCUMENT_TYPES: readonly string[] = [
  'application/pdf',
  'text/plain',
  'text/markdown',
  'text/csv',
  'text/html',
  'application/json',
  'application/xml',
  'text/xml',
  'application/msword',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  'application/vnd.ms-excel',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.ms-powerpoint',
  'application/vnd.openxmlformats-officedocument.presentationml.presentation',
];

export const IMAGE_TYPES: readonly string[] = [
  'image/png',
  'image/jpeg',
  'image/gif',
  'image/webp',
  'image/bmp',
  'image/heic',
  'image/heif',
  'image/tiff',
  'image/avif',
];

const DOCUMENT_EXTENSIONS = [
  '.pdf',
  '.txt',
  '.md',
  '.csv',
  '.json',
  '.xml',
  '.html',
  '.doc',
  '.docx',
  '.xls',
  '.xlsx',
  '.ppt',
  '.pptx',
];

/** The `accept` list of the attach picker: both type lists and the document extensions. */
export const ATTACH_ACCEPT = [...IMAGE_TYPES, ...DOCUMENT_TYPES, ...DOCUMENT_EXTENSIONS].join(',');

export const FALLBACK_MIME_TYPE = 'application/octet-stream';

const BY_EXTENSION: Record<string, string> = {
  pdf: 'application/pdf',
  txt: 'text/plain',
  md: 'text/markdown',
  markdown: 'text/markdown',
  csv: 'text/csv',
  html: 'text/html',
  htm: 'text/html',
  json: 'application/json',
  xml: 'application/xml',
  doc: 'application/msword',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xls: 'application/vnd.ms-excel',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  ppt: 'application/vnd.ms-powerpoint',
  pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  ...Object.fromEntries(
    ['gif', 'webp', 'bmp', 'heic', 'heif', 'tiff', 'avif'].map((ext) => [ext, `image/${ext}`]),
  ),
};

/** The type a file name's extension stands for, or "" when it names none we know. */
export function mimeTypeByExtension(filename: string): string {
  const dot = filename.lastIndexOf('.');
  if (dot < 0) return '';
  return BY_EXTENSION[filename.slice(dot + 1).toLowerCase()] ?? '';
}

/** The type reported for a file, else the one its name suggests, else a generic one. */
export function fileMimeType(file: { name: string; type: string }): string {
  return file.type || mimeTypeByExtension(file.name) || FALLBACK_MIME_TYPE;
}

export const isDocumentType = (mimeType: string) => DOCUMENT_TYPES.includes(mimeType.toLowerCase());

export const isImageType = (mimeType: string) => IMAGE_TYPES.includes(mimeType.toLowerCase());

const SIZE_UNITS = ['B', 'KB', 'MB', 'GB'];

/** A byte count as people read it: "1.5 KB", "146 KB", "0 B" for nothing. */
export function formatBytes(bytes: number | undefined | null): string {
  if (!bytes || !(bytes > 0)) return '0 B';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  const digits = value >= 100 || unit === 0 ? 0 : 1;
  return `${value.toFixed(digits)} ${SIZE_UNITS[unit]}`;
}
