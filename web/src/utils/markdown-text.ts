// Text fixes applied before a message is parsed as Markdown. Answers can be megabytes long and
// are prepared again at every streamed update, so each step is one forward pass: every search
// that fails remembers it, and no later search walks the same stretch again.

const FENCE = '```';
const LINE_BREAKS = '\n\r\u2028\u2029';

/**
 * Turns \[…\] and \(…\) math into the dollar forms the Markdown math extension reads,
 * leaving fenced and inline code untouched. Inline math loses the blanks at its ends, since
 * a single dollar only opens before, and closes after, a non-blank character.
 */
export function mathDelimitersToDollars(text: string): string {
  const out: string[] = [];
  let copied = 0;
  // Where a failed search proved there is no closer: later openers need not look again.
  let noFenceClose = false;
  let noDisplayClose = false;
  let inlineFailsBefore = -1;

  const emit = (from: number, to: number, replacement: string) => {
    out.push(text.slice(copied, from), replacement);
    copied = to;
  };

  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c === '`') {
      if (!noFenceClose && text.startsWith(FENCE, i)) {
        const close = text.indexOf(FENCE, i + 3);
        if (close >= 0) {
          i = close + 3;
          continue;
        }
        noFenceClose = true;
      }
      let j = i + 1;
      while (j < text.length && text[j] !== '`' && text[j] !== '\n') j++;
      i = text[j] === '`' ? j + 1 : i + 1;
      continue;
    }
    if (c === '\\' && text[i + 1] === '[' && !noDisplayClose) {
      let close = text.indexOf('\\]', i + 3);
      while (close >= 0 && text[close - 1] === '\\') close = text.indexOf('\\]', close + 1);
      if (close >= 0) {
        emit(i, close + 2, `$$${text.slice(i + 2, close)}$$`);
        i = close + 2;
        continue;
      }
      noDisplayClose = true;
    }
    if (c === '\\' && text[i + 1] === '(' && i >= inlineFailsBefore) {
      let k = i + 2;
      while (k < text.length && !LINE_BREAKS.includes(text[k]) && !text.startsWith('\\)', k)) k++;
      if (text.startsWith('\\)', k)) {
        const inner = text.slice(i + 2, k).trim();
        if (inner !== '') emit(i, k + 2, `$${inner}$`);
        i = k + 2;
        continue;
      }
      inlineFailsBefore = k;
    }
    i++;
  }
  out.push(text.slice(copied));
  return out.join('');
}

const DOCTYPE = '<!DOCTYPE html>';
const BODY_END = '</body>';
const HTML_END = '</html>';
const isWordChar = (c: string) => /\w/.test(c);
const isLineBreak = (c: string) => c === '\n' || c === '\r';

/**
 * Puts a bare HTML document of an answer into an html code block, unless it has fences: the
 * word characters and line breaks right before its doctype become an opening html fence
 * (unless backticks stand before them), and the line breaks after its closing tags a closing
 * fence (unless backticks follow them).
 */
export function wrapBareHtml(text: string): string {
  if (text.includes(FENCE)) return text;
  return fenceDocumentEnds(fenceDocumentStarts(text));
}

function fenceDocumentStarts(text: string): string {
  const out: string[] = [];
  let copied = 0;
  let previousEnd = 0;
  for (let at = text.indexOf(DOCTYPE); at >= 0; at = text.indexOf(DOCTYPE, previousEnd)) {
    let start = at;
    while (start > previousEnd && isLineBreak(text[start - 1])) start--;
    while (start > previousEnd && isWordChar(text[start - 1])) start--;
    previousEnd = at + DOCTYPE.length;
    if (start > 0 && text[start - 1] === '`') continue;
    out.push(text.slice(copied, start), `\n${FENCE}html\n`);
    copied = at;
  }
  out.push(text.slice(copied));
  return out.join('');
}

function fenceDocumentEnds(text: string): string {
  const out: string[] = [];
  let copied = 0;
  for (let at = text.indexOf(BODY_END); at >= 0; at = text.indexOf(BODY_END, at + 1)) {
    let end = at + BODY_END.length;
    while (end < text.length && /\s/.test(text[end])) end++;
    if (!text.startsWith(HTML_END, end)) continue;
    end += HTML_END.length;
    const tagsEnd = end;
    while (end < text.length && isLineBreak(text[end])) end++;
    if (text[end] === '`') continue;
    out.push(text.slice(copied, tagsEnd), `\n${FENCE}\n`);
    copied = end;
  }
  out.push(text.slice(copied));
  return out.join('');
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
