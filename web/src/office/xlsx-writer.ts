// Excel workbooks: one worksheet per sheet, numbers stored as numbers, a bold filled header
// row that stays in view while scrolling, and columns as wide as their longest word.
import { APP_NAME } from '../constants';
import { MIME_TYPES, type BuiltFile } from './built-file';
import { documentFileName } from './document-names';

export type CellValue = string | number | boolean | null;

const HEADER_FILL = 'FFE8F0FE';
const NUMBER = /^-?\d+(\.\d+)?$/;

/** A name Excel accepts: none of : \ / ? * [ ], at most 31 characters, never empty. */
export function worksheetName(name: string): string {
  const cleaned = name
    .replace(/[:\\/?*[\]]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 31);
  return cleaned || 'Sheet1';
}

/** Numbers that the model wrote as text become numbers; blank text becomes an empty cell. */
export function cellValue(value: unknown): CellValue {
  if (value === undefined || value === null) return null;
  if (typeof value === 'number' || typeof value === 'boolean') return value;
  const text = typeof value === 'string' ? value : JSON.stringify(value);
  const trimmed = text.trim();
  if (!trimmed) return null;
  return NUMBER.test(trimmed) ? Number(trimmed) : text;
}

interface SheetInput {
  name: string;
  rows: unknown[][];
}

function sheetsOf(sheets: unknown): SheetInput[] {
  if (!Array.isArray(sheets)) return [];
  return sheets
    .filter((sheet): sheet is Record<string, unknown> => !!sheet && typeof sheet === 'object')
    .map((sheet) => ({
      name: typeof sheet.name === 'string' && sheet.name.trim() ? sheet.name : 'Sheet1',
      rows: Array.isArray(sheet.rows) ? sheet.rows.filter(Array.isArray) : [],
    }));
}

// Two sheets the model gave the same name would make the workbook library refuse the file.
function uniqueName(name: string, taken: Set<string>): string {
  let candidate = name;
  for (let n = 2; taken.has(candidate.toLowerCase()); n++) {
    const suffix = ` (${n})`;
    candidate = name.slice(0, 31 - suffix.length).trimEnd() + suffix;
  }
  taken.add(candidate.toLowerCase());
  return candidate;
}

function columnWidths(rows: CellValue[][]): number[] {
  const widths: number[] = [];
  for (const row of rows) {
    row.forEach((value, column) => {
      const longest = Math.max(
        0,
        ...String(value ?? '')
          .split(/\s+/)
          .map((word) => [...word].length),
      );
      widths[column] = Math.max(widths[column] ?? 0, longest);
    });
  }
  return Array.from(widths, (longest) => Math.min(60, Math.max(10, (longest ?? 0) + 3)));
}

export async function writeXlsx(title: string, sheets: unknown): Promise<BuiltFile> {
  const { default: ExcelJS } = await import('exceljs');
  const workbook = new ExcelJS.Workbook();
  workbook.creator = APP_NAME;
  workbook.created = new Date();
  const taken = new Set<string>();
  for (const sheet of sheetsOf(sheets)) {
    const worksheet = workbook.addWorksheet(uniqueName(worksheetName(sheet.name), taken));
    const rows = sheet.rows.map((row) => Array.from(row, cellValue));
    if (rows.length === 0) continue;
    worksheet.addRows(rows);
    const header = worksheet.getRow(1);
    header.font = { bold: true };
    const columns = Math.max(1, ...rows.map((row) => row.length));
    for (let column = 1; column <= columns; column++) {
      header.getCell(column).fill = {
        type: 'pattern',
        pattern: 'solid',
        fgColor: { argb: HEADER_FILL },
      };
    }
    columnWidths(rows).forEach((width, index) => {
      worksheet.getColumn(index + 1).width = width;
    });
    worksheet.views = [{ state: 'frozen', ySplit: 1 }];
  }
  if (workbook.worksheets.length === 0) workbook.addWorksheet('Sheet1');
  const buffer = await workbook.xlsx.writeBuffer();
  return {
    bytes: new Uint8Array(buffer as ArrayBuffer),
    filename: documentFileName(title, 'xlsx'),
    mimeType: MIME_TYPES.xlsx,
  };
}
