// Names and types of the source files the model writes.
import { CODE_FILE_TYPES, type CodeFileType } from './code-file-types';

const FORBIDDEN = /[\\/:*?"<>|]/g;

export function codeFileTypeByExtension(extension: string): CodeFileType | undefined {
  const ext = extension.toLowerCase().replace(/^\./, '');
  return CODE_FILE_TYPES.find((type) => type.ext === ext);
}

const labelKey = (text: string) => text.toLowerCase().replace(/[^a-z0-9+#]/g, '');

/** By highlight name, then extension, then label ignoring case and punctuation (C++ → cpp). */
export function codeFileTypeByLanguage(language: string): CodeFileType | undefined {
  const name = language.trim().toLowerCase();
  if (!name) return undefined;
  return (
    CODE_FILE_TYPES.find((type) => type.highlight === name) ??
    CODE_FILE_TYPES.find((type) => type.ext === name) ??
    CODE_FILE_TYPES.find((type) => labelKey(type.label) === labelKey(name))
  );
}

export interface CodeFileName {
  filename: string;
  mimeType: string;
}

/** A safe file name with an extension; the language supplies one when the name has none. */
export function codeFileName(requested: string, language?: string): CodeFileName {
  const cleaned = (requested.trim() || 'untitled')
    .replace(FORBIDDEN, '_')
    .replace(/^\.+/, '')
    .trim();
  const pieces = cleaned.split('.');
  let base = cleaned;
  let extension = '';
  if (pieces.length > 1) {
    extension = pieces.pop()!.toLowerCase();
    base = pieces.join('.');
  }
  base ||= 'untitled';
  if (!extension) extension = (language && codeFileTypeByLanguage(language)?.ext) || 'txt';
  return {
    filename: `${base}.${extension}`,
    mimeType: codeFileTypeByExtension(extension)?.mime ?? 'text/plain',
  };
}
