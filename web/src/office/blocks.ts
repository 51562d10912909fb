// The blocks of a Word or PDF document as the model sends them, made safe to lay out.

export const BLOCK_TYPES = [
  'heading',
  'paragraph',
  'bullet',
  'number',
  'quote',
  'table',
  'code',
] as const;

export type BlockType = (typeof BLOCK_TYPES)[number];

export interface DocumentBlock {
  type: BlockType;
  text: string;
  rows?: string[][];
  level?: number;
  bold?: boolean;
  header?: boolean;
}

function cellText(cell: unknown): string {
  if (cell === undefined || cell === null) return '';
  return typeof cell === 'string'
    ? cell
    : typeof cell === 'object'
      ? JSON.stringify(cell)
      : String(cell);
}

function rowsOf(value: unknown): string[][] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value.filter(Array.isArray).map((row: unknown[]) => Array.from(row, cellText));
}

function blockType(value: unknown): BlockType {
  const type = typeof value === 'string' ? value.trim() : '';
  return (BLOCK_TYPES as readonly string[]).includes(type) ? (type as BlockType) : 'paragraph';
}

/** Keeps the elements that carry text or rows; anything unknown becomes a paragraph. */
export function normaliseBlocks(blocks: unknown): DocumentBlock[] {
  if (!Array.isArray(blocks)) return [];
  const result: DocumentBlock[] = [];
  for (const element of blocks) {
    if (!element || typeof element !== 'object' || Array.isArray(element)) continue;
    const source = element as Record<string, unknown>;
    const rows = rowsOf(source.rows);
    const block: DocumentBlock = {
      type: blockType(source.type),
      text: typeof source.text === 'string' ? source.text : '',
    };
    if (!block.text && !rows?.length) continue;
    if (rows?.length) block.rows = rows;
    const level = source.level;
    if (typeof level === 'number' && level >= 1 && level <= 6) block.level = level;
    if (typeof source.bold === 'boolean') block.bold = source.bold;
    if (typeof source.header === 'boolean' && block.rows) block.header = source.header;
    result.push(block);
  }
  return result;
}
