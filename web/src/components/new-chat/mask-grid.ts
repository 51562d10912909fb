// The wall of masks on the new-chat page, sized to the application body.

export const MASK_CELL_WIDTH = 120;
export const MASK_ROW_HEIGHT = 50;
/** The share of the body's height that the rows fill. */
export const MASK_GRID_HEIGHT_SHARE = 0.6;

export function maskGridSize(width: number, height: number): { columns: number; rows: number } {
  return {
    columns: Math.ceil(width / MASK_CELL_WIDTH),
    rows: Math.ceil((MASK_GRID_HEIGHT_SHARE * height) / MASK_ROW_HEIGHT),
  };
}

/**
 * Rows of masks: each row starts and ends with a mask picked at random, and the cells between
 * take the masks in order, carrying on from row to row and starting over at the end of the list.
 */
export function buildMaskGrid<T>(
  masks: readonly T[],
  columns: number,
  rows: number,
  random: () => number = Math.random,
): T[][] {
  if (masks.length === 0 || columns <= 0 || rows <= 0) return [];
  const pickRandom = () => masks[Math.floor(random() * masks.length) % masks.length];
  let next = 0;
  const grid: T[][] = [];
  for (let r = 0; r < rows; r++) {
    const row: T[] = [pickRandom()];
    for (let c = 1; c < columns - 1; c++) {
      row.push(masks[next]);
      next = (next + 1) % masks.length;
    }
    if (columns > 1) row.push(pickRandom());
    grid.push(row);
  }
  return grid;
}
