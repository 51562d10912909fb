import type { Root } from 'mdast';
import remarkParse from 'remark-parse';
import { unified } from 'unified';
import { visit } from 'unist-util-visit';
import { VFile } from 'vfile';
import { describe, expect, it } from 'vitest';
import { remarkDollarMath } from './dollar-math';
import { prepareMarkdown } from './markdown-text';

const processor = unified().use(remarkParse).use(remarkDollarMath);

/** The formulas of a message as "inline:" or "display:" plus their TeX, and its plain text. */
function read(message: string) {
  const file = new VFile(prepareMarkdown(message));
  const tree = processor.runSync(processor.parse(file), file) as Root;
  const math: string[] = [];
  const text: string[] = [];
  visit(tree, (node) => {
    if (node.type === 'math') math.push(`display:${node.value}`);
    if (node.type === 'inlineMath') {
      const className = (node.data?.hProperties as { className?: string[] } | undefined)?.className;
      math.push(`${className?.includes('math-display') ? 'display' : 'inline'}:${node.value}`);
    }
    if (node.type === 'text' || node.type === 'inlineCode' || node.type === 'code') {
      text.push(node.value);
    }
  });
  return { math, text: text.join('|') };
}

describe('dollars in messages', () => {
  it.each([
    ['two prices', 'The basic plan is $5 and $10 for pro', []],
    ['a shell variable and a price', '$HOME costs $3.50', []],
    ['a money range', 'between $20,000 and $30,000 a year', []],
    ['a price then a formula', 'costs $5, and $x$ is', ['inline:x']],
    ['closing dollar before a digit', 'from $5$10', []],
    ['blank after the opening dollar', 'a $ x$ b', []],
    ['blank before the closing dollar', 'a $x $ b', []],
    ['a formula with inner blanks', 'so $a + b$ holds', ['inline:a + b']],
    ['a formula with a power', 'where $x^2$ grows', ['inline:x^2']],
    ['a formula over a line break', 'take $a +\nb$ now', ['inline:a +\nb']],
    ['an escaped dollar inside a formula', 'pay $\\$5$ now', ['inline:\\$5']],
    ['escaped dollars', 'costs \\$5 or \\$x\\$', []],
    ['in a code span', 'run `echo $x$` first', []],
    ['in fenced code', '```sh\necho $x$ $HOME\n```', []],
    ['in an indented code block', 'text\n\n    echo $x$\n', []],
    ['double dollars inside a line', 'so $$E=mc^2$$ holds', ['display:E=mc^2']],
    ['brackets inside a line', 'so \\[E=mc^2\\] holds', ['display:E=mc^2']],
    ['double dollars on their own lines', '$$\na+b\n$$', ['display:a+b']],
    ['parentheses, blanks trimmed', 'so \\( a \\) holds', ['inline:a']],
  ])('%s', (_name, message, math) => {
    expect(read(message).math).toEqual(math);
  });

  it.each([
    ['The basic plan is $5 and $10 for pro', 'The basic plan is $5 and $10 for pro'],
    ['$HOME costs $3.50', '$HOME costs $3.50'],
    ['costs \\$5 or \\$x\\$', 'costs $5 or $x$'],
    ['run `echo $x$` first', 'run |echo $x$| first'],
    ['```sh\necho $x$ $HOME\n```', 'echo $x$ $HOME'],
  ])('%j reads as %j', (message, text) => {
    expect(read(message).text).toBe(text);
  });
});

describe('dollar reading cost', () => {
  function quickest(message: string): number {
    let best = Infinity;
    for (let run = 0; run < 3; run++) {
      const start = performance.now();
      processor.parse(message);
      best = Math.min(best, performance.now() - start);
    }
    return best;
  }

  // A dollar that opens no formula looks ahead only as far as the next dollar.
  it.each([
    ['prices', (n: number) => 'from $5 and '.repeat(n / 12)],
    ['an opener with nothing to close it', (n: number) => '$a' + 'b'.repeat(n)],
    ['escaped dollars inside a formula', (n: number) => '$a' + '\\$'.repeat(n / 2) + ' $'],
  ])(
    'grows linearly with %s',
    (_name, make) => {
      const small = make(10_000);
      const large = make(40_000);
      let ratio = Infinity;
      for (let attempt = 0; attempt < 3 && ratio >= 10; attempt++) {
        ratio = Math.min(ratio, quickest(large) / quickest(small));
      }
      expect(ratio).toBeLessThan(10);
    },
    30_000,
  );
});
