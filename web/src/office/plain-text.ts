// Models put Markdown into block text although they are told not to; a PDF shows the words
// without the marks.

const FENCE_LINE = /^[ \t]*```[\w+-]*[ \t]*$/gm;
const LEADING_FENCE = /^```[\w+-]*[ \t]*\n?/;
const TRAILING_FENCE = /\n?```[ \t]*$/;
const EMPHASIS_END = `(?=\\s|$|[,.;:!?])`;

/** The text with code fences, emphasis marks, inline code marks and table pipes removed. */
export function stripMarkdown(text: string): string {
  return text
    .replace(FENCE_LINE, '')
    .replace(LEADING_FENCE, '')
    .replace(TRAILING_FENCE, '')
    .replace(/\*\*\*(.+?)\*\*\*/g, '$1')
    .replace(/\*\*(.+?)\*\*/g, '$1')
    .replace(/__(.+?)__/g, '$1')
    .replace(/`([^`\n]+)`/g, '$1')
    .replace(new RegExp(`(^|\\s)\\*([^*\\n]+?)\\*${EMPHASIS_END}`, 'gm'), '$1$2')
    .replace(new RegExp(`(^|\\s)_([^_\\n]+?)_${EMPHASIS_END}`, 'gm'), '$1$2')
    .replace(/^[ \t]*\|+|\|+[ \t]*$/gm, '')
    .replace(/[ \t]+\n/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/**
 * Code keeps its characters: emphasis rules would turn `__init__` into `init` and `a * b * c`
 * into `a  b  c`. Only the fences go, and the blank lines around the code.
 */
export function stripCodeFences(text: string): string {
  return text
    .replace(FENCE_LINE, '')
    .replace(LEADING_FENCE, '')
    .replace(TRAILING_FENCE, '')
    .replace(/[ \t]+\n/g, '\n')
    .replace(/^\n+|\s+$/g, '');
}
