// How a created file is described on its card.

/** "Excel", "Word", "PowerPoint", "PDF", "Code" or "File", from the MIME type. */
export function officeTypeLabel(mimeType: string): string {
  if (mimeType.includes('spreadsheetml')) return 'Excel';
  if (mimeType.includes('wordprocessingml')) return 'Word';
  if (mimeType.includes('presentationml')) return 'PowerPoint';
  if (mimeType.includes('pdf')) return 'PDF';
  if (mimeType.startsWith('text/') || mimeType.includes('javascript')) return 'Code';
  return 'File';
}

/** Bytes, kibibytes with one decimal or mebibytes with two; nothing for an unknown size. */
export function officeSizeText(bytes: number): string {
  if (!(bytes > 0)) return '';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1048576).toFixed(2)} MB`;
}
