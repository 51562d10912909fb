/** What a writer hands back: the file's bytes, name and type, and a warning worth showing. */
export interface BuiltFile {
  bytes: Uint8Array;
  filename: string;
  mimeType: string;
  warning?: string;
}

export const MIME_TYPES = {
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  pdf: 'application/pdf',
} as const;
