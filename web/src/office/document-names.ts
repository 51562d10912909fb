// The file name of a document the model titled.

const FORBIDDEN = /[\\/:*?"<>|]/g;
const MAX_LENGTH = 80;

export type DocumentExtension = 'docx' | 'xlsx' | 'pptx' | 'pdf';

/** The title without the characters file systems refuse, at most 80 characters, plus the extension. */
export function documentFileName(title: string, extension: DocumentExtension): string {
  const base = title.replace(FORBIDDEN, '').replace(/\s+/g, ' ').trim().slice(0, MAX_LENGTH);
  return `${base || 'kivoapi'}.${extension}`;
}
