import { describe, expect, it } from 'vitest';
import { normaliseBlocks } from './blocks';
import { documentFileName } from './document-names';
import { stripCodeFences, stripMarkdown } from './plain-text';
import {
  estimateWidth,
  leadingOrientation,
  minColumnWidth,
  orientationFittingAll,
  planTable,
  type TablePlan,
} from './table-plan';
import { wrapLines } from './wrap-lines';
import { cellValue, worksheetName } from './xlsx-writer';

const PORTRAIT = 481.9;
const LANDSCAPE = 728.5;
const word14 = 'abcdefghijklmn';
const header = (columns: number) => [Array.from({ length: columns }, () => word14)];
const sum = (values: number[]) => values.reduce((a, b) => a + b, 0);

describe('table plan', () => {
  it('estimates widths by letter class and never plans a column under 24 points', () => {
    expect(estimateWidth('Wil .', 10)).toBeCloseTo((0.85 + 0.34 + 0.34 + 0.3 + 0.3) * 10 * 1.06);
    expect(minColumnWidth(1, 8)).toBe(24);
    expect(minColumnWidth(14, 11)).toBe(95);
    expect(minColumnWidth(40, 11)).toBe(95);
  });

  it.each([
    ['five long columns fit portrait at full size', 5, 'portrait', 11, PORTRAIT],
    ['six need landscape to keep full size', 6, 'landscape', 11, LANDSCAPE],
    ['eight step the size down in landscape', 8, 'landscape', 10.5, LANDSCAPE],
    ['twenty fit nowhere: landscape at 8, scaled', 20, 'landscape', 8, LANDSCAPE],
  ])('%s', (_name, columns, orientation, fontSize, total) => {
    const plan = planTable(header(columns), PORTRAIT, LANDSCAPE);
    expect(plan).toMatchObject({ orientation, fontSize, score: fontSize * 1000 });
    expect(plan.widths).toHaveLength(columns);
    expect(sum(plan.widths)).toBeCloseTo(total, 6);
  });

  it('gives the spare width to the columns with more text', () => {
    const plan = planTable(
      [
        ['Id', 'Description'],
        ['1', 'A long description of the first item in the list'],
      ],
      PORTRAIT,
      LANDSCAPE,
    );
    expect(plan.orientation).toBe('portrait');
    expect(plan.widths[1]).toBeGreaterThan(plan.widths[0] * 2);
    expect(sum(plan.widths)).toBeCloseTo(PORTRAIT, 6);
  });

  it('plans a one-column table for rows without cells', () => {
    expect(planTable([[]], PORTRAIT, LANDSCAPE).widths).toEqual([PORTRAIT]);
  });

  it('picks the document orientation from all its tables', () => {
    const plan = (orientation: TablePlan['orientation'], size: number): TablePlan => ({
      orientation,
      fontSize: size,
      widths: [],
      score: size * 1000,
    });
    const mixed = [plan('landscape', 10.5), plan('portrait', 11)];
    expect(leadingOrientation(mixed)).toBe('portrait');
    expect(leadingOrientation([plan('landscape', 11), plan('portrait', 11)])).toBe('landscape');
    expect(orientationFittingAll(mixed)).toBe('landscape');
    expect(leadingOrientation([])).toBe('portrait');
    expect(orientationFittingAll([])).toBe('portrait');
  });
});

describe('block normalisation', () => {
  it('keeps what can be drawn and drops the rest', () => {
    expect(
      normaliseBlocks([
        'text',
        null,
        ['x'],
        { type: ' heading ', text: 'H', level: 2, bold: 'yes' },
        { type: 'callout', text: 'C', level: 9, bold: true },
        { type: 'paragraph', text: '' },
        { type: 'table', rows: [['a', 1, null], 'not a row', [true]], header: false },
        { type: 'bullet', text: 7, header: true },
      ]),
    ).toEqual([
      { type: 'heading', text: 'H', level: 2 },
      { type: 'paragraph', text: 'C', bold: true },
      { type: 'table', text: '', rows: [['a', '1', ''], ['true']], header: false },
    ]);
    expect(normaliseBlocks({ blocks: [] })).toEqual([]);
  });
});

describe('document names', () => {
  it.each([
    ['Báo cáo: Q1 / 2025', 'pdf', 'Báo cáo Q1 2025.pdf'],
    ['  many   spaces\there ', 'docx', 'many spaces here.docx'],
    ['???', 'xlsx', 'kivoapi.xlsx'],
    ['a/' + 'x'.repeat(98), 'pptx', 'a' + 'x'.repeat(79) + '.pptx'],
  ] as const)('%j → %s', (title, ext, name) => {
    expect(documentFileName(title, ext)).toBe(name);
  });
});

describe('spreadsheet cells and sheet names', () => {
  it.each([
    [' 42 ', 42],
    ['-3.5', -3.5],
    ['4,2', '4,2'],
    ['042a', '042a'],
    ['1.', '1.'],
    ['   ', null],
    [undefined, null],
    [7, 7],
    [false, false],
    [' text ', ' text '],
  ])('%j is stored as %j', (input, stored) => {
    expect(cellValue(input)).toEqual(stored);
  });

  it.each([
    ['Q1/Q2 [v2]', 'Q1 Q2 v2'],
    ['', 'Sheet1'],
    ['*?:', 'Sheet1'],
    ['Doanh thu theo từng tháng của năm 2025', 'Doanh thu theo từng tháng của n'],
  ])('sheet %j is named %j', (name, sheet) => {
    expect(worksheetName(name)).toBe(sheet);
  });
});

describe('plain text for PDF', () => {
  it.each([
    ['```js\nlet a;\n```', 'let a;'],
    ['Một ***rất*** **đậm** __gạch__ và `mã`', 'Một rất đậm gạch và mã'],
    ['*nghiêng*, _cũng_ vậy; a*b*c stays', 'nghiêng, cũng vậy; a*b*c stays'],
    ['| a | b |\n|---|---|', 'a | b\n---|---'],
    ['one  \t\n\n\n\ntwo', 'one\n\ntwo'],
  ])('%j → %j', (text, plain) => {
    expect(stripMarkdown(text)).toBe(plain);
  });

  it('leaves code alone apart from its fences', () => {
    expect(stripCodeFences('```python\n\ndef __init__(self):\n    return a * b * c  \n```')).toBe(
      'def __init__(self):\n    return a * b * c',
    );
  });
});

describe('line wrapping', () => {
  const chars = (text: string) => text.length;

  it.each([
    ['fills words up to the limit', 'aa bb cc dd', 5, ['aa bb', 'cc dd']],
    ['keeps the indentation a line starts with', '    x = 1', 20, ['    x = 1']],
    ['keeps empty lines', 'a\n\nb', 5, ['a', '', 'b']],
    ['breaks a word wider than the limit', 'abcdefgh ij', 3, ['abc', 'def', 'gh', 'ij']],
    ['drops trailing white space', 'ab   ', 10, ['ab']],
    ['starts a new line without the blank before its word', 'abc   defg', 5, ['abc', 'defg']],
  ])('%s', (_name, text, limit, lines) => {
    expect(wrapLines(text, limit, chars)).toEqual(lines);
  });
});
