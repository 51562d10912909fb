// Which writer makes a kind of document. Each writer and its library load on first use.
import { normaliseBlocks } from './blocks';
import type { BuiltFile } from './built-file';
import type { PdfFontBytes } from './pdf-fonts';

export type DocumentKind = 'docx' | 'xlsx' | 'pdf' | 'pptx';

export interface DocumentRequest {
  kind: DocumentKind;
  title: string;
  blocks?: unknown;
  sheets?: unknown;
  slides?: unknown;
  /** The PDF writer's fonts, loaded beforehand where the page can reach them. */
  fonts?: PdfFontBytes;
}

export async function buildDocument(request: DocumentRequest): Promise<BuiltFile> {
  switch (request.kind) {
    case 'docx': {
      const { writeDocx } = await import('./docx-writer');
      return writeDocx(request.title, normaliseBlocks(request.blocks));
    }
    case 'xlsx': {
      const { writeXlsx } = await import('./xlsx-writer');
      return writeXlsx(request.title, request.sheets);
    }
    case 'pdf': {
      const { writePdf } = await import('./pdf-writer');
      return writePdf(request.title, normaliseBlocks(request.blocks), request.fonts ?? {});
    }
    default: {
      const { writePptx } = await import('./pptx-writer');
      return writePptx(request.title, request.slides);
    }
  }
}
