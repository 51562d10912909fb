// The writers' files opened the way an office program would: OOXML parts unzipped, PDFs read
// back with pdf-lib and, for the drawn text, poppler's pdftotext.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { PDFDocument } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';
import { normaliseBlocks } from './blocks';
import { writeDocx } from './docx-writer';
import { loadPdfFonts } from './pdf-fonts';
import { FONT_FALLBACK_WARNING, writePdf } from './pdf-writer';
import { writePptx } from './pptx-writer';
import { writeXlsx } from './xlsx-writer';

async function part(bytes: Uint8Array, name: string): Promise<string> {
  const zip = await JSZip.loadAsync(bytes);
  const file = zip.file(name);
  if (!file) throw new Error(`${name} missing; parts: ${Object.keys(zip.files).join(', ')}`);
  return file.async('string');
}

function pdfText(bytes: Uint8Array): string[] {
  const dir = mkdtempSync(join(tmpdir(), 'kivo-pdf-'));
  const path = join(dir, 'file.pdf');
  writeFileSync(path, bytes);
  return execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' }).split('\f');
}

const vietnamese = 'Báo cáo doanh thu: tăng trưởng ổn định, lợi nhuận đạt kỷ lục';

describe('Word documents', () => {
  it('uses heading styles, real lists, italic quotes and planned table widths', async () => {
    const blocks = normaliseBlocks([
      { type: 'heading', text: 'Tổng quan', level: 1 },
      { type: 'heading', text: 'Chi tiết', level: 3 },
      { type: 'bullet', text: 'Một' },
      { type: 'number', text: 'Hai' },
      { type: 'quote', text: 'Trích dẫn' },
      { type: 'callout', text: vietnamese, bold: true },
      { type: 'code', text: 'a = 1\nb = 2' },
      {
        type: 'table',
        rows: [
          ['Chỉ số', 'Giá trị'],
          ['Doanh thu', '576'],
        ],
      },
    ]);
    const file = await writeDocx('Báo cáo / năm', blocks);
    expect(file.filename).toBe('Báo cáo năm.docx');
    const xml = await part(file.bytes, 'word/document.xml');
    expect(xml).toContain('<w:pStyle w:val="Heading1"/>');
    expect(xml).toContain('<w:pStyle w:val="Heading3"/>');
    expect(xml).toMatch(/<w:numPr><w:ilvl w:val="0"\/><w:numId w:val="\d+"\/><\/w:numPr>/);
    expect(xml).toMatch(/<w:ind w:left="720"\/>.*<w:i\/>.*Trích dẫn/s);
    expect(xml).toContain(vietnamese);
    // Code keeps its lines as line breaks, not as one long line.
    expect(xml).toMatch(/a = 1<\/w:t><\/w:r><w:r>(<w:rPr>.*?<\/w:rPr>)?<w:br\/><w:t[^>]*>b = 2/);
    const grid = [...xml.matchAll(/<w:gridCol w:w="(\d+)"\/>/g)].map((m) => Number(m[1]));
    expect(grid).toHaveLength(2);
    expect(grid.reduce((a, b) => a + b)).toBe(Math.round(481.9 * 20));
    expect(xml).not.toContain('w:orient="landscape"');
    // The planned width is what the margins leave of the page.
    expect(xml).toContain('w:top="1134" w:right="1134" w:bottom="1134" w:left="1134"');
    const numbering = await part(file.bytes, 'word/numbering.xml');
    expect(numbering).toMatch(/<w:numFmt w:val="decimal"\/><w:lvlText w:val="%1."\/>/);
  });

  it('turns landscape when any table needs the width, and leaves the header plain on request', async () => {
    const wide = [Array.from({ length: 12 }, (_, i) => `Column${i}heading`)];
    const blocks = normaliseBlocks([
      {
        type: 'table',
        rows: [
          ['a', 'b'],
          ['1', '2'],
        ],
        header: false,
      },
      { type: 'table', rows: wide },
    ]);
    const xml = await part((await writeDocx('T', blocks)).bytes, 'word/document.xml');
    expect(xml).toContain('w:orient="landscape"');
    const firstTable = xml.slice(xml.indexOf('<w:tbl>'), xml.indexOf('</w:tbl>'));
    expect(firstTable).not.toContain('<w:b/>');
  });
});

describe('Excel workbooks', () => {
  it('stores numbers as numbers, freezes and fills the header row and sizes columns', async () => {
    const file = await writeXlsx('Doanh thu', [
      {
        name: 'Q1/Q2 [v2]',
        rows: [
          ['Quý', 'Ghi-chú-chi-tiết-hơn', 'x'.repeat(80)],
          ['Q1', ' 42 '],
          ['Q2', '4,2'],
          ['Q3', '042a'],
          ['Q4', '-3.5'],
        ],
      },
      { name: '', rows: [] },
      'not a sheet',
      { name: 'Q1 Q2 v2', rows: [['x']] },
    ]);
    expect(file.filename).toBe('Doanh thu.xlsx');
    const workbook = await part(file.bytes, 'xl/workbook.xml');
    const names = [...workbook.matchAll(/<sheet [^>]*name="([^"]+)"/g)].map((m) => m[1]);
    expect(names).toEqual(['Q1 Q2 v2', 'Sheet1', 'Q1 Q2 v2 (2)']);

    const sheet = await part(file.bytes, 'xl/worksheets/sheet1.xml');
    expect(sheet).toMatch(
      /<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"\/>/,
    );
    expect(sheet).toMatch(/<c r="B2"[^>]*><v>42<\/v><\/c>/);
    expect(sheet).toMatch(/<c r="B5"[^>]*><v>-3.5<\/v><\/c>/);
    expect(sheet).toMatch(/<c r="B3"[^>]*t="s"/);
    expect(sheet).toMatch(/<c r="B4"[^>]*t="s"/);
    // Widths: the longest word plus 3, at least 10 and at most 60.
    expect(sheet).toMatch(/<col min="1" max="1" width="10"/);
    expect(sheet).toMatch(/<col min="2" max="2" width="23"/);
    expect(sheet).toMatch(/<col min="3" max="3" width="60"/);
    const styles = await part(file.bytes, 'xl/styles.xml');
    expect(styles).toContain('<fgColor rgb="FFE8F0FE"/>');
    expect(styles).toContain('<b/>');
  });
});

describe('PowerPoint presentations', () => {
  it('puts the title slide first, then bullet slides with their notes', async () => {
    const file = await writePptx('Kế hoạch', [
      { title: 'Mục tiêu', bullets: ['Ra mắt quý 1', '', null], notes: 'Nhấn mạnh mốc thời gian.' },
      { title: 'Lộ trình', bullets: 'Một ý duy nhất' },
    ]);
    expect(file.filename).toBe('Kế hoạch.pptx');
    const first = await part(file.bytes, 'ppt/slides/slide1.xml');
    expect(first).toContain('Mục tiêu');
    expect(first).toContain('sz="3400"');
    expect(first).toContain('Ra mắt quý 1');
    const second = await part(file.bytes, 'ppt/slides/slide2.xml');
    expect(second).toContain('sz="2600"');
    expect(second).toContain('Một ý duy nhất');
    const notes = await part(file.bytes, 'ppt/notesSlides/notesSlide1.xml');
    expect(notes).toContain('Nhấn mạnh mốc thời gian.');
  });

  it('makes one slide named after the presentation when there are no slides', async () => {
    const file = await writePptx('Chỉ tiêu đề', undefined);
    const zip = await JSZip.loadAsync(file.bytes);
    expect(Object.keys(zip.files).filter((n) => /^ppt\/slides\/slide\d+\.xml$/.test(n))).toEqual([
      'ppt/slides/slide1.xml',
    ]);
    expect(await part(file.bytes, 'ppt/slides/slide1.xml')).toContain('Chỉ tiêu đề');
  });
});

describe('PDF documents', () => {
  it('draws Vietnamese text with the embedded fonts on A4 pages', async () => {
    const fonts = await loadPdfFonts();
    const blocks = normaliseBlocks([
      { type: 'heading', text: 'Tổng quan' },
      { type: 'paragraph', text: `**${vietnamese}**` },
      { type: 'number', text: 'Bước một' },
      { type: 'number', text: 'Bước hai' },
      { type: 'bullet', text: 'Ý chính' },
      { type: 'quote', text: 'Chất lượng là ưu tiên hàng đầu.' },
      { type: 'code', text: '```python\ndef __init__(self):\n    return a * b * c\n```' },
    ]);
    const file = await writePdf('Báo cáo năm', blocks, fonts);
    expect(file.warning).toBeUndefined();
    const pdf = await PDFDocument.load(file.bytes);
    expect(pdf.getPage(0).getSize()).toEqual({ width: 595.28, height: 841.89 });
    expect(pdf.getTitle()).toBe('Báo cáo năm');
    expect(pdf.getCreator()).toBe('KivoAPI Chat');
    const [text] = pdfText(file.bytes);
    expect(text).toContain('Báo cáo năm');
    expect(text).toContain(vietnamese);
    expect(text).not.toContain('**');
    expect(text).toMatch(/1\.\s+Bước một/);
    expect(text).toMatch(/2\.\s+Bước hai/);
    expect(text).toContain('def __init__(self):');
    expect(text).toContain('    return a * b * c');
    expect(text).not.toContain('```');
  });

  it('repeats the header row on the page a long table continues on', async () => {
    const rows = [['Mã hàng', 'Tên sản phẩm', 'Số lượng']];
    for (let i = 1; i <= 80; i++) rows.push([`SP${i}`, `Sản phẩm thứ ${i}`, String(i * 3)]);
    const file = await writePdf(
      'Bảng',
      normaliseBlocks([{ type: 'table', rows }]),
      await loadPdfFonts(),
    );
    const pages = pdfText(file.bytes).filter((page) => page.trim());
    expect(pages.length).toBeGreaterThan(1);
    for (const page of pages) expect(page).toMatch(/Mã hàng\s+Tên sản phẩm\s+Số lượng/);
    expect(pages.at(-1)).toContain('Sản phẩm thứ 80');
  });

  it('turns the pages landscape for a table too wide for portrait', async () => {
    const wide = [Array.from({ length: 10 }, (_, i) => `Heading${i}text`)];
    wide.push(wide[0].map((_, i) => String(i)));
    const file = await writePdf(
      'Rộng',
      normaliseBlocks([
        { type: 'paragraph', text: 'Trước bảng' },
        { type: 'table', rows: wide },
      ]),
      await loadPdfFonts(),
    );
    const pdf = await PDFDocument.load(file.bytes);
    expect(pdf.getPage(0).getSize()).toEqual({ width: 841.89, height: 595.28 });
  });

  it('is still made without the fonts, in Latin-1 and with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const file = await writePdf(
      'Tiêu đề',
      normaliseBlocks([{ type: 'bullet', text: vietnamese }]),
      {},
    );
    expect(file.warning).toBe(FONT_FALLBACK_WARNING);
    expect(warn.mock.calls.map((c) => String(c[0]))).toEqual(
      expect.arrayContaining([
        '[KivoAPI] Khong nap duoc font Unicode → dung font Latin-1 (mat dau tieng Viet)',
        expect.stringMatching(/^\[KivoAPI\] PDF dung font Latin-1 → co the mat dau tieng Viet\./),
      ]),
    );
    const [text] = pdfText(file.bytes);
    expect(text).toContain('Báo cáo doanh thu: tng trng n nh');
    expect([...text].every((char) => char.codePointAt(0)! <= 0xff)).toBe(true);
    warn.mockRestore();
  });
});
