// Column widths and a font size for a table, and whether the page must turn landscape for it.
// The Word and PDF writers share the plan, so a table looks alike in both.

export type Orientation = 'portrait' | 'landscape';

export interface TablePlan {
  orientation: Orientation;
  fontSize: number;
  widths: number[];
  score: number;
}

const BASE_SIZE = 11;
const SMALLEST_SIZE = 8;
const SIZE_STEP = 0.25;

function charWidth(char: string): number {
  if ('WM@%'.includes(char)) return 0.85;
  if ('iljtf'.includes(char)) return 0.34;
  if (" .,'".includes(char)) return 0.3;
  return 0.52;
}

/** A font-independent guess of a text's width in points. */
export function estimateWidth(text: string, size: number): number {
  let units = 0;
  for (const char of text) units += charWidth(char);
  return units * size * 1.06;
}

/** The narrowest column that still holds a word of `chars` characters (long words wrap). */
export function minColumnWidth(chars: number, size: number): number {
  return Math.max(24, Math.round(estimateWidth('x'.repeat(Math.min(chars, 14)), size) + 10));
}

interface ColumnMeasure {
  longestWord: number;
  chars: number;
}

function measureColumns(rows: string[][]): ColumnMeasure[] {
  const count = Math.max(1, ...rows.map((row) => row.length));
  const columns = Array.from({ length: count }, () => ({ longestWord: 1, chars: 0 }));
  for (const row of rows) {
    row.forEach((cell, index) => {
      const column = columns[index];
      for (const word of cell.split(/\s+/)) {
        column.longestWord = Math.max(column.longestWord, [...word].length);
      }
      column.chars += cell.replace(/\s+/g, '').length;
    });
  }
  return columns;
}

function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

// The last column takes whatever rounding left, so the widths add up to the total exactly.
function settleLast(widths: number[], total: number): number[] {
  const result = widths.map(round2);
  const others = result.slice(0, -1).reduce((sum, width) => sum + width, 0);
  result[result.length - 1] = round2(total - others);
  return result;
}

function candidate(
  columns: ColumnMeasure[],
  width: number,
  orientation: Orientation,
): TablePlan | undefined {
  for (let size = BASE_SIZE; size >= SMALLEST_SIZE; size -= SIZE_STEP) {
    const minimums = columns.map((column) => minColumnWidth(column.longestWord, size));
    const needed = minimums.reduce((sum, w) => sum + w, 0);
    if (needed > width + 0.01) continue;
    const weights = columns.map((column) => Math.sqrt(Math.max(1, column.chars)));
    const weightSum = weights.reduce((sum, w) => sum + w, 0);
    const spare = width - needed;
    const widths = minimums.map((min, i) => min + (spare * weights[i]) / weightSum);
    return { orientation, fontSize: size, widths: settleLast(widths, width), score: 1000 * size };
  }
  return undefined;
}

/** The plan with the largest font; portrait when both orientations allow the same size. */
export function planTable(
  rows: string[][],
  portraitWidth: number,
  landscapeWidth: number,
): TablePlan {
  const columns = measureColumns(rows);
  const options = [
    candidate(columns, portraitWidth, 'portrait'),
    candidate(columns, landscapeWidth, 'landscape'),
  ].filter((plan): plan is TablePlan => plan !== undefined);
  let best: TablePlan | undefined;
  for (const plan of options) if (!best || plan.score > best.score) best = plan;
  if (best) return best;

  const minimums = columns.map((column) => minColumnWidth(column.longestWord, SMALLEST_SIZE));
  const scale = landscapeWidth / minimums.reduce((sum, w) => sum + w, 0);
  return {
    orientation: 'landscape',
    fontSize: SMALLEST_SIZE,
    widths: settleLast(
      minimums.map((w) => w * scale),
      landscapeWidth,
    ),
    score: 1000 * SMALLEST_SIZE,
  };
}

/** The orientation of the best-scoring plan (the first of equal scores); portrait without tables. */
export function leadingOrientation(plans: TablePlan[]): Orientation {
  let best: TablePlan | undefined;
  for (const plan of plans) if (!best || plan.score > best.score) best = plan;
  return best?.orientation ?? 'portrait';
}

/**
 * Landscape as soon as one table needs it. A document with a single section cannot turn its
 * pages for one table, and a landscape plan on a portrait page runs off its right edge.
 */
export function orientationFittingAll(plans: TablePlan[]): Orientation {
  return plans.some((plan) => plan.orientation === 'landscape') ? 'landscape' : 'portrait';
}
