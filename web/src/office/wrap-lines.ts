// Line breaking for the PDF writer, independent of the font: `measure` gives a piece's width.

export type Measure = (text: string) => number;

function breakWord(word: string, limit: number, measure: Measure, lines: string[]): string {
  let current = '';
  for (const char of word) {
    if (current && measure(current + char) > limit) {
      lines.push(current);
      current = char;
    } else {
      current += char;
    }
  }
  return current;
}

/**
 * Fills each line of the text word by word, keeping the white space between words (and the
 * indentation a line starts with). A word wider than the limit is broken between characters.
 * An empty line stays empty; no line ends in white space.
 */
export function wrapLines(text: string, limit: number, measure: Measure): string[] {
  const lines: string[] = [];
  for (const sourceLine of text.split('\n')) {
    const pieces = sourceLine.match(/(\s*)(\S+)/g);
    if (!pieces) {
      lines.push('');
      continue;
    }
    let current = '';
    let width = 0;
    for (const piece of pieces) {
      const word = piece.trimStart();
      const pieceWidth = measure(piece);
      if (width + pieceWidth <= limit) {
        current += piece;
        width += pieceWidth;
        continue;
      }
      if (current.trim()) lines.push(current.trimEnd());
      const start = current.trim() ? word : piece;
      if (measure(start) <= limit) {
        current = start;
      } else {
        current = breakWord(start, limit, measure, lines);
      }
      width = measure(current);
    }
    lines.push(current.trimEnd());
  }
  return lines;
}
