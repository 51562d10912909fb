// The document kinds: a title with its default, and the fonts a PDF needs.
import type { DocumentKind } from '../office/build-document';
import { buildDocumentOffThread } from '../office/build-off-thread';
import type { BuiltFile } from '../office/built-file';
import { loadPdfFonts } from '../office/pdf-fonts';

const DEFAULT_TITLES: Record<DocumentKind, string> = {
  docx: 'KivoAPI Document',
  xlsx: 'KivoAPI Spreadsheet',
  pdf: 'KivoAPI Document',
  pptx: 'KivoAPI Presentation',
};

/** Any kind other than docx, xlsx and pdf becomes a presentation. */
export function documentKind(kind: string): DocumentKind {
  return kind === 'docx' || kind === 'xlsx' || kind === 'pdf' ? kind : 'pptx';
}

export async function buildDocumentFile(
  kind: string,
  args: Record<string, unknown>,
): Promise<BuiltFile> {
  const documentType = documentKind(kind);
  const title =
    typeof args.title === 'string' && args.title ? args.title : DEFAULT_TITLES[documentType];
  return buildDocumentOffThread({
    kind: documentType,
    title,
    blocks: args.blocks,
    sheets: args.sheets,
    slides: args.slides,
    fonts: documentType === 'pdf' ? await loadPdfFonts() : undefined,
  });
}
