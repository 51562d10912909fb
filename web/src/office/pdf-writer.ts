// PDF documents laid out by hand on A4 pages: a title with a rule, headings, lists, quotes,
// code boxes and tables whose header row comes back on every page they continue on.
import { APP_NAME } from '../constants';
import type { PDFDocument, PDFFont, PDFPage, RGB } from 'pdf-lib';
import type { DocumentBlock } from './blocks';
import { MIME_TYPES, type BuiltFile } from './built-file';
import { documentFileName } from './document-names';
import type { PdfFontBytes } from './pdf-fonts';
import { stripCodeFences, stripMarkdown } from './plain-text';
import { leadingOrientation, planTable, type Orientation } from './table-plan';
import { wrapLines } from './wrap-lines';

type PdfLib = typeof import('pdf-lib');

const A4_WIDTH = 595.28;
const A4_HEIGHT = 841.89;
const MARGIN = 56;
const LINE_HEIGHT = 1.45;
const SIZES = { title: 20, heading: 14, subheading: 13, body: 11, code: 9.5 };
const PORTRAIT_CONTENT = A4_WIDTH - 2 * MARGIN;
const LANDSCAPE_CONTENT = A4_HEIGHT - 2 * MARGIN;
const SMALLEST_TABLE_SIZE = 8;

export const DEFAULT_PDF_TITLE = 'KivoAPI Document';
export const FONT_FALLBACK_WARNING = 'Font Unicode khong nap duoc → PDF co the mat dau tieng Viet.';

type Colour = [number, number, number];
const COLOURS = {
  title: [0.08, 0.09, 0.12],
  rule: [0.78, 0.79, 0.84],
  heading: [0.12, 0.13, 0.16],
  marker: [0.35, 0.36, 0.4],
  text: [0.15, 0.16, 0.19],
  quote: [0.42, 0.43, 0.47],
  codeFill: [0.96, 0.96, 0.97],
  codeBar: [0.62, 0.64, 0.72],
  code: [0.16, 0.2, 0.28],
  headerFill: [0.93, 0.94, 0.96],
  tableRule: [0.82, 0.83, 0.86],
} satisfies Record<string, Colour>;

interface Fonts {
  regular: PDFFont;
  bold: PDFFont;
  /** What the fonts can draw of a text; everything for the Unicode fonts. */
  drawable(text: string): string;
  warning?: string;
}

async function embedFonts(pdf: PdfLib, document: PDFDocument, bytes: PdfFontBytes): Promise<Fonts> {
  if (bytes.regular) {
    try {
      const { default: fontkit } = await import('@pdf-lib/fontkit');
      document.registerFontkit(fontkit);
      const regular = await document.embedFont(bytes.regular, { subset: true });
      let bold = regular;
      if (bytes.bold) {
        try {
          bold = await document.embedFont(bytes.bold, { subset: true });
        } catch {
          bold = regular;
        }
      }
      return { regular, bold, drawable: (text) => text };
    } catch (error) {
      console.warn('[KivoAPI] embedFont that bai, dung font Latin-1:', error);
    }
  } else {
    console.warn('[KivoAPI] Khong nap duoc font Unicode → dung font Latin-1 (mat dau tieng Viet)');
  }
  const regular = await document.embedFont(pdf.StandardFonts.Helvetica);
  const bold = await document.embedFont(pdf.StandardFonts.HelveticaBold);
  // The standard fonts know Latin-1 only, and not even all of it: a control character would
  // make the library refuse the text, so those go too.
  const known = new Set(regular.getCharacterSet());
  const drawable = (text: string) =>
    Array.from(text)
      .filter((char) => {
        const code = char.codePointAt(0)!;
        return code <= 0xff && known.has(code);
      })
      .join('');
  console.warn(
    '[KivoAPI] PDF dung font Latin-1 → co the mat dau tieng Viet. Cac ky tu ngoai Latin-1 da bi bo.',
  );
  return { regular, bold, drawable, warning: FONT_FALLBACK_WARNING };
}

class PdfLayout {
  private page!: PDFPage;
  private cursor = 0;
  private pageIsEmpty = true;
  private widths = new Map<PDFFont, Map<string, number>>();

  constructor(
    private readonly pdf: PdfLib,
    private readonly document: PDFDocument,
    readonly fonts: Fonts,
    private orientation: Orientation,
  ) {
    this.newPage();
  }

  get contentWidth(): number {
    return Math.max(80, this.pageWidth - 2 * MARGIN);
  }

  private get pageWidth(): number {
    return this.orientation === 'landscape' ? A4_HEIGHT : A4_WIDTH;
  }

  private get pageHeight(): number {
    return this.orientation === 'landscape' ? A4_WIDTH : A4_HEIGHT;
  }

  get usableHeight(): number {
    return this.pageHeight - 2 * MARGIN;
  }

  get top(): number {
    return this.cursor;
  }

  newPage(): void {
    this.page = this.document.addPage([this.pageWidth, this.pageHeight]);
    this.cursor = this.pageHeight - MARGIN;
    this.pageIsEmpty = true;
  }

  /** Every later page is landscape; content already on this page stays where it is. */
  turnLandscape(): void {
    if (this.orientation === 'landscape') return;
    this.orientation = 'landscape';
    if (this.pageIsEmpty) {
      this.page.setSize(this.pageWidth, this.pageHeight);
      this.cursor = this.pageHeight - MARGIN;
    } else {
      this.newPage();
    }
  }

  ensureRoom(height: number): void {
    if (this.cursor - height < MARGIN) this.newPage();
  }

  fitsBelow(height: number): boolean {
    return this.cursor - height >= MARGIN;
  }

  down(distance: number): void {
    this.cursor -= distance;
  }

  width(text: string, size: number, font: PDFFont): number {
    let cache = this.widths.get(font);
    if (!cache) this.widths.set(font, (cache = new Map()));
    const key = `${size}\u0000${text}`;
    let width = cache.get(key);
    if (width === undefined) {
      width = font.widthOfTextAtSize(this.fonts.drawable(text), size);
      cache.set(key, width);
    }
    return width;
  }

  wrap(text: string, limit: number, size: number, font: PDFFont): string[] {
    return wrapLines(text, limit, (piece) => this.width(piece, size, font));
  }

  text(text: string, x: number, baseline: number, size: number, font: PDFFont, colour: Colour) {
    const drawable = this.fonts.drawable(text);
    if (!drawable.trim()) return;
    this.page.drawText(drawable, { x, y: baseline, size, font, color: this.rgb(colour) });
    this.pageIsEmpty = false;
  }

  rect(x: number, y: number, width: number, height: number, colour: Colour): void {
    this.page.drawRectangle({ x, y, width, height, color: this.rgb(colour) });
    this.pageIsEmpty = false;
  }

  line(from: [number, number], to: [number, number], thickness: number, colour: Colour): void {
    this.page.drawLine({
      start: { x: from[0], y: from[1] },
      end: { x: to[0], y: to[1] },
      thickness,
      color: this.rgb(colour),
    });
    this.pageIsEmpty = false;
  }

  private rgb(colour: Colour): RGB {
    return this.pdf.rgb(...colour);
  }
}

function lineHeight(size: number): number {
  return LINE_HEIGHT * size;
}

function drawTitle(layout: PdfLayout, title: string): void {
  const size = SIZES.title;
  for (const line of layout.wrap(title, layout.contentWidth, size, layout.fonts.bold)) {
    layout.ensureRoom(lineHeight(size));
    layout.text(line, MARGIN, layout.top - size, size, layout.fonts.bold, COLOURS.title);
    layout.down(lineHeight(size));
  }
  layout.down(8);
  layout.line([MARGIN, layout.top], [MARGIN + layout.contentWidth, layout.top], 1, COLOURS.rule);
  layout.down(12);
}

function drawLines(
  layout: PdfLayout,
  lines: string[],
  x: number,
  size: number,
  font: PDFFont,
  colour: Colour,
): void {
  for (const line of lines) {
    layout.ensureRoom(lineHeight(size));
    layout.text(line, x, layout.top - size, size, font, colour);
    layout.down(lineHeight(size));
  }
}

function drawHeading(layout: PdfLayout, block: DocumentBlock, text: string): void {
  const size = (block.level ?? 1) > 1 ? SIZES.subheading : SIZES.heading;
  const lines = layout.wrap(text, layout.contentWidth, size, layout.fonts.bold);
  layout.ensureRoom(lineHeight(size) + 6);
  drawLines(layout, lines, MARGIN, size, layout.fonts.bold, COLOURS.heading);
  layout.down(6);
}

function drawListItem(layout: PdfLayout, marker: string, text: string): void {
  const { regular } = layout.fonts;
  const size = SIZES.body;
  const indent = Math.max(18, layout.width(marker, size, regular) + 6);
  const lines = layout.wrap(text, layout.contentWidth - indent, size, regular);
  lines.forEach((line, index) => {
    layout.ensureRoom(lineHeight(size));
    const baseline = layout.top - size;
    if (index === 0) layout.text(marker, MARGIN, baseline, size, regular, COLOURS.marker);
    layout.text(line, MARGIN + indent, baseline, size, regular, COLOURS.text);
    layout.down(lineHeight(size));
  });
  layout.down(6);
}

function drawQuote(layout: PdfLayout, text: string): void {
  const size = SIZES.body;
  const lines = layout.wrap(text, layout.contentWidth - 16, size, layout.fonts.regular);
  const height = lines.length * lineHeight(size);
  // A quote taller than a page cannot stay in one piece; it continues line by line.
  if (height <= layout.usableHeight) layout.ensureRoom(height);
  for (const line of lines) {
    layout.ensureRoom(lineHeight(size));
    layout.rect(MARGIN + 2, layout.top - lineHeight(size), 3, lineHeight(size), COLOURS.rule);
    layout.text(line, MARGIN + 16, layout.top - size, size, layout.fonts.regular, COLOURS.quote);
    layout.down(lineHeight(size));
  }
  layout.down(6);
}

function drawCode(layout: PdfLayout, text: string): void {
  const size = SIZES.code;
  const box = lineHeight(size) + 8;
  for (const line of layout.wrap(text, layout.contentWidth - 12, size, layout.fonts.regular)) {
    layout.ensureRoom(box);
    const top = layout.top;
    layout.rect(MARGIN, top - box, layout.contentWidth, box, COLOURS.codeFill);
    layout.rect(MARGIN, top - box, 2.5, box, COLOURS.codeBar);
    layout.text(line, MARGIN + 6, top - 4 - size, size, layout.fonts.regular, COLOURS.code);
    layout.down(box);
  }
  layout.down(6);
}

function drawParagraph(layout: PdfLayout, block: DocumentBlock, text: string): void {
  const font = block.bold ? layout.fonts.bold : layout.fonts.regular;
  const size = SIZES.body;
  drawLines(
    layout,
    layout.wrap(text, layout.contentWidth, size, font),
    MARGIN,
    size,
    font,
    COLOURS.text,
  );
  layout.down(6);
}

function columnWidths(layout: PdfLayout, rows: string[][], columns: number, plannedSize: number) {
  let size = plannedSize;
  let widths = Array.from({ length: columns }, (_, column) => {
    let widest = 0;
    rows.forEach((row, index) => {
      const font = index === 0 ? layout.fonts.bold : layout.fonts.regular;
      for (const word of (row[column] ?? '').split(/\s+/)) {
        if (word) widest = Math.max(widest, layout.width(word, size, font));
      }
    });
    return widest + 10;
  });
  const total = () => widths.reduce((sum, w) => sum + w, 0);
  while (total() > layout.contentWidth && size > SMALLEST_TABLE_SIZE) {
    const smaller = size - 0.25;
    widths = widths.map((w) => (w * smaller) / size);
    size = smaller;
  }
  const measured = total();
  const available = layout.contentWidth;
  let result: number[];
  if (measured <= available) {
    const spare = available - measured;
    result =
      measured > 0
        ? widths.map((w) => w + (spare * w) / measured)
        : widths.map((w, i) => (i === columns - 1 ? w + spare : w));
  } else {
    result = widths.map(() => available / columns);
  }
  const others = result.slice(0, -1).reduce((sum, w) => sum + w, 0);
  result[columns - 1] = available - others;
  return { size, widths: result };
}

function drawTable(layout: PdfLayout, block: DocumentBlock): void {
  const rows = (block.rows ?? []).map((row) => row.map(stripMarkdown));
  const plan = planTable(rows, PORTRAIT_CONTENT, LANDSCAPE_CONTENT);
  if (plan.orientation === 'landscape') layout.turnLandscape();
  const columns = Math.max(1, ...rows.map((row) => row.length));
  const { size, widths } = columnWidths(layout, rows, columns, plan.fontSize);
  const lineStep = lineHeight(size);
  const cells = rows.map((row, index) =>
    widths.map((width, column) =>
      layout.wrap(
        row[column] ?? '',
        width - 10,
        size,
        index === 0 ? layout.fonts.bold : layout.fonts.regular,
      ),
    ),
  );

  // Draws lines [from, to) of a row's cells as one band of the table.
  const drawBand = (index: number, from: number, to: number) => {
    const font = index === 0 ? layout.fonts.bold : layout.fonts.regular;
    const height = (to - from) * lineStep + 10;
    const top = layout.top;
    const right = MARGIN + layout.contentWidth;
    if (index === 0)
      layout.rect(MARGIN, top - height, layout.contentWidth, height, COLOURS.headerFill);
    let left = MARGIN;
    widths.forEach((width, column) => {
      cells[index][column].slice(from, to).forEach((line, n) => {
        layout.text(line, left + 5, top - size - 5 - n * lineStep, size, font, COLOURS.text);
      });
      left += width;
      layout.line([left, top], [left, top - height], 0.4, COLOURS.tableRule);
    });
    layout.line([MARGIN, top - height], [right, top - height], 0.6, COLOURS.tableRule);
    layout.down(height);
  };
  const rowLines = (index: number) => Math.max(1, ...cells[index].map((lines) => lines.length));
  const bandHeight = (lines: number) => lines * lineStep + 10;

  // A header row taller than half a page is not repeated: it would leave no room for the rest.
  const repeatsHeader = bandHeight(rowLines(0)) <= layout.usableHeight / 2;
  const startPage = (index: number) => {
    layout.newPage();
    if (index > 0 && repeatsHeader) drawBand(0, 0, rowLines(0));
  };

  cells.forEach((_, index) => {
    const lines = rowLines(index);
    if (!layout.fitsBelow(bandHeight(lines))) startPage(index);
    // A row taller than the page goes on in bands, each under a repeated header row.
    let from = 0;
    while (from < lines) {
      const room = Math.floor((layout.top - MARGIN - 10) / lineStep);
      if (room < 1) {
        startPage(index);
        continue;
      }
      const to = Math.min(lines, from + room);
      drawBand(index, from, to);
      from = to;
    }
  });
  layout.down(10);
}

function tablePlans(blocks: DocumentBlock[]) {
  return blocks
    .filter((block) => block.type === 'table' && block.rows?.length)
    .map((block) =>
      planTable(
        block.rows!.map((row) => row.map(stripMarkdown)),
        PORTRAIT_CONTENT,
        LANDSCAPE_CONTENT,
      ),
    );
}

function blockText(block: DocumentBlock): string {
  const text = block.text.replace(/\r\n?/g, '\n').replace(/\t/g, '    ');
  return block.type === 'code' ? stripCodeFences(text) : stripMarkdown(text);
}

export async function writePdf(
  title: string,
  blocks: DocumentBlock[],
  fontBytes: PdfFontBytes,
): Promise<BuiltFile> {
  const pdf = await import('pdf-lib');
  const document = await pdf.PDFDocument.create();
  const fonts = await embedFonts(pdf, document, fontBytes);
  const heading = title.trim() ? title : DEFAULT_PDF_TITLE;
  document.setTitle(heading);
  document.setSubject(heading);
  document.setCreator(APP_NAME);
  document.setProducer(APP_NAME);
  document.setKeywords(['KivoAPI', 'PDF']);

  const layout = new PdfLayout(pdf, document, fonts, leadingOrientation(tablePlans(blocks)));
  drawTitle(layout, heading);
  let counter = 0;
  for (const block of blocks) {
    const text = blockText(block);
    switch (block.type) {
      case 'heading':
        counter = 0;
        drawHeading(layout, block, text);
        break;
      case 'bullet':
        counter = 0;
        drawListItem(layout, fonts.drawable('•') ? '•' : '-', text);
        break;
      case 'number':
        counter += 1;
        drawListItem(layout, `${counter}.`, text);
        break;
      case 'quote':
        drawQuote(layout, text);
        break;
      case 'code':
        drawCode(layout, text);
        break;
      case 'table':
        if (block.rows?.length) drawTable(layout, block);
        else drawParagraph(layout, block, text);
        break;
      default:
        drawParagraph(layout, block, text);
    }
  }
  const bytes = await document.save();
  return {
    bytes,
    filename: documentFileName(title, 'pdf'),
    mimeType: MIME_TYPES.pdf,
    warning: fonts.warning,
  };
}
