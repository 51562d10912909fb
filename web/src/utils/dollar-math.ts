import type { Root } from 'mdast';
import type { InlineMath } from 'mdast-util-math';
// Brings in the token names of the math extension's inline math, which these tokens reuse.
import type {} from 'micromark-extension-math';
import remarkMath from 'remark-math';
import type { Code, Construct, State, TokenizeContext, Tokenizer } from 'micromark-util-types';
import type { Processor } from 'unified';
import { visit } from 'unist-util-visit';
import type { VFile } from 'vfile';

const DOLLAR = 36;
const BACKSLASH = 92;
// micromark's codes for line endings (CR, LF, CRLF) and for tabs and the spaces that pad them.
const isLineEnding = (code: Code) => code !== null && code < -2;
const isBlank = (code: Code) => code === null || code < 0 || code === 32;
const isDigit = (code: Code) => code !== null && code >= 48 && code <= 57;

/**
 * Math between single dollars, read the way prices need: the opening dollar must have a
 * non-blank character right after it, and the first dollar that follows closes the formula
 * only when a non-blank character stands right before it and no digit right after it. So
 * "$5 and $10" and "$20,000 and $30,000" stay text while "$x^2$" and "$a + b$" are math. A
 * backslash keeps the dollar after it from closing. The tokens are those of the math
 * extension's own inline math, so the rest of the pipeline sees no difference.
 */
const singleDollarMath: Construct = {
  name: 'singleDollarMath',
  previous(this: TokenizeContext, code: Code) {
    // A dollar right after another one belongs to a longer run, unless that one was escaped.
    return code !== DOLLAR || this.events[this.events.length - 1][1].type === 'characterEscape';
  },
  tokenize: function tokenize(effects, ok, nok) {
    let blankBefore = false;

    const sequence = (code: Code) => {
      effects.enter('mathTextSequence');
      effects.consume(code);
      effects.exit('mathTextSequence');
    };

    const start: State = (code) => {
      effects.enter('mathText');
      sequence(code);
      return afterOpening;
    };

    const afterOpening: State = (code) => {
      if (isBlank(code) || code === DOLLAR) return nok(code);
      return between(code);
    };

    const between: State = (code) => {
      if (code === null) return nok(code);
      if (code === DOLLAR) {
        if (blankBefore) return nok(code);
        sequence(code);
        return afterClosing;
      }
      if (isLineEnding(code)) {
        effects.enter('lineEnding');
        effects.consume(code);
        effects.exit('lineEnding');
        blankBefore = true;
        return between;
      }
      effects.enter('mathTextData');
      return data(code);
    };

    const data: State = (code) => {
      if (code === null || code === DOLLAR || isLineEnding(code)) {
        effects.exit('mathTextData');
        return between(code);
      }
      blankBefore = isBlank(code);
      effects.consume(code);
      return code === BACKSLASH ? escaped : data;
    };

    const escaped: State = (code) => {
      if (code === null || isLineEnding(code)) return data(code);
      blankBefore = false;
      effects.consume(code);
      return data;
    };

    const afterClosing: State = (code) => {
      if (isDigit(code) || code === DOLLAR) return nok(code);
      effects.exit('mathText');
      return ok(code);
    };

    return start;
  } satisfies Tokenizer,
};

/** Shows math written between double dollars (or \[…\]) inside a line in display style. */
function markInlineDisplayMath(tree: Root, file: VFile) {
  const source = String(file.value);
  visit(tree, 'inlineMath', (node: InlineMath) => {
    const start = node.position?.start.offset;
    if (start === undefined || !source.startsWith('$$', start)) return;
    node.data = {
      ...node.data,
      hProperties: { className: ['language-math', 'math-display'] },
    };
  });
}

/**
 * Remark plug-in: the math extension with single-dollar math read by the rule above, and
 * double-dollar math inside a line shown as display math like the one on lines of its own.
 */
export function remarkDollarMath(this: Processor) {
  (remarkMath as (this: Processor, options: object) => void).call(this, {
    singleDollarTextMath: false,
  });
  const data = this.data();
  (data.micromarkExtensions ??= []).push({ text: { [DOLLAR]: singleDollarMath } });
  return markInlineDisplayMath;
}
