// Text fixes applied before a message is parsed as Markdown.

const FENCE = '```';

/**
 * Turns \[…\] and \(…\) math into the dollar forms the Markdown math extension reads,
 * leaving fenced and inline code untouched.
 */
export function mathDelimitersToDollars(text: string): string {
  const pattern = /(```[\s\S]*?```|`[^`\n]*`)|\\\[([\s\S]*?[^\\])\\\]|\\\((.*?)\\\)/g;
  return text.replace(
    pattern,
    (match, code: string | undefined, display: string | undefined, inline: string | undefined) => {
      if (code !== undefined) return code;
      if (display !== undefined) return `$$${display}$$`;
      if (inline !== undefined && inline !== '') return `$${inline}$`;
      return match;
    },
  );
}

/** Puts a bare HTML document of an answer into an html code block, unless it has fences. */
export function wrapBareHtml(text: string): string {
  if (text.includes(FENCE)) return text;
  return text
    .replace(
      /([`]*?)(\w*?)([\n\r]*?)(<!DOCTYPE html>)/g,
      (match, ticks: string, _w, _n, doctype) => (ticks ? match : `\n${FENCE}html\n${doctype}`),
    )
    .replace(
      /(<\/body>)([\r\n\s]*?)(<\/html>)([\n\r]*)([`]*)([\n\r]*?)/g,
      (match, body: string, space: string, html: string, _n, ticks: string) =>
        ticks ? match : `${body}${space}${html}\n${FENCE}\n`,
    );
}

/** The text a message body is parsed from. */
export function prepareMarkdown(text: string): string {
  return wrapBareHtml(mathDelimitersToDollars(text));
}

/**
 * Splits Markdown at blank lines that end a top-level block, never inside fenced code,
 * display math or an indented continuation. Every block but the last is finished while an
 * answer streams, so it can be rendered once and kept.
 */
export function splitTopLevelBlocks(text: string): string[] {
  const lines = text.split('\n');
  const blocks: string[] = [];
  let current: string[] = [];
  let fence: string | null = null;
  let inMath = false;
  let blankSeen = false;

  const flush = () => {
    if (current.length > 0) blocks.push(current.join('\n'));
    current = [];
  };

  for (const line of lines) {
    const trimmed = line.trim();
    if (fence === null && !inMath && blankSeen && trimmed !== '' && !/^[ \t]/.test(line)) {
      flush();
    }
    if (trimmed !== '') blankSeen = false;
    current.push(line);

    const fenceMatch = /^\s{0,3}(`{3,}|~{3,})/.exec(line);
    if (fence === null && !inMath && fenceMatch) {
      fence = fenceMatch[1];
    } else if (
      fence !== null &&
      fenceMatch &&
      fenceMatch[1][0] === fence[0] &&
      fenceMatch[1].length >= fence.length &&
      trimmed === fenceMatch[1]
    ) {
      fence = null;
    } else if (fence === null && trimmed === '$$') {
      inMath = !inMath;
    } else if (fence === null && !inMath && trimmed === '') {
      blankSeen = true;
    }
  }
  flush();
  return blocks;
}
