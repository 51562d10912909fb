import { describe, expect, it } from 'vitest';
import {
  mathDelimitersToDollars,
  prepareMarkdown,
  splitTopLevelBlocks,
  wrapBareHtml,
} from './markdown-text';

describe('mathDelimitersToDollars', () => {
  it.each([
    ['display', 'a \\[x^2\\] b', 'a $$x^2$$ b'],
    ['inline', 'a \\(x\\) b', 'a $x$ b'],
    ['empty inline stays', 'a \\(\\) b', 'a \\(\\) b'],
    ['inline code untouched', 'use `\\(x\\)` here', 'use `\\(x\\)` here'],
    ['fenced code untouched', '```\n\\[x\\]\n```', '```\n\\[x\\]\n```'],
    ['display over lines', '\\[\na+b\n\\]', '$$\na+b\n$$'],
    ['inline never spans lines', '\\(a\nb\\)', '\\(a\nb\\)'],
    ['inline loses its end blanks', 'a \\( x + 1 \\) b', 'a $x + 1$ b'],
    ['blank inline stays', 'a \\(  \\) b', 'a \\(  \\) b'],
    ['display ending in a backslash waits', '\\[a\\\\] b\\]', '$$a\\\\] b$$'],
    ['unclosed display, later inline', '\\[a \\(x\\)', '\\[a $x$'],
    ['two inline on a line', '\\(a\\) and \\(b\\)', '$a$ and $b$'],
  ])('%s', (_name, input, output) => {
    expect(mathDelimitersToDollars(input)).toBe(output);
  });
});

describe('wrapBareHtml', () => {
  const page = '<!DOCTYPE html>\n<html><body>hi</body></html>';
  // The line break before the doctype is replaced by the fence's own.
  it('fences a bare HTML document', () => {
    expect(wrapBareHtml(`Here:\n${page}\n`)).toBe(
      `Here:\n\`\`\`html\n<!DOCTYPE html>\n<html><body>hi</body></html>\n\`\`\`\n`,
    );
  });

  it.each([
    [
      'words before the doctype are replaced',
      'html\n<!DOCTYPE html>',
      '\n```html\n<!DOCTYPE html>',
    ],
    ['a backtick before the doctype', '`<!DOCTYPE html>', '`<!DOCTYPE html>'],
    ['closing tags apart', '</body>\n </html>\n\nafter', '</body>\n </html>\n```\nafter'],
    ['a backtick after the closing tags', '</body></html>\n`', '</body></html>\n`'],
    ['a body end alone', '</body> text', '</body> text'],
  ])('%s', (_name, input, output) => {
    expect(wrapBareHtml(input)).toBe(output);
  });

  it('leaves text with any fence alone', () => {
    const text = `${page}\n\n\`\`\`js\nx\n\`\`\``;
    expect(wrapBareHtml(text)).toBe(text);
  });
});

describe('splitTopLevelBlocks', () => {
  it('splits paragraphs but keeps code, math and list continuations whole', () => {
    const text = [
      'one',
      '',
      '```py',
      'a',
      '',
      'b',
      '```',
      '',
      '$$',
      'x',
      '',
      'y',
      '$$',
      '',
      '- item',
      '',
      '  more',
      '',
      'tail',
    ].join('\n');
    expect(splitTopLevelBlocks(text)).toEqual([
      'one\n',
      '```py\na\n\nb\n```\n',
      '$$\nx\n\ny\n$$\n',
      '- item\n\n  more\n',
      'tail',
    ]);
    expect(splitTopLevelBlocks(text).join('\n')).toBe(text);
  });

  it('keeps an unclosed fence growing in the last block', () => {
    expect(splitTopLevelBlocks('a\n\n```\ncode\n\nmore')).toEqual(['a\n', '```\ncode\n\nmore']);
  });
});

describe('text preparation cost', () => {
  /** The quickest of a few runs, which leaves out pauses that are not the function's own. */
  function quickest(text: string): number {
    let best = Infinity;
    for (let run = 0; run < 7; run++) {
      const start = performance.now();
      prepareMarkdown(text);
      best = Math.min(best, performance.now() - start);
    }
    return Math.max(best, 0.05);
  }

  // Each text once defeated a search that walked to the end of the text from every position.
  it.each([
    ['word characters', (n: number) => 'a'.repeat(n)],
    ['unclosed display math', (n: number) => '\\['.repeat(n / 2)],
    ['unclosed inline math on one line', (n: number) => '\\(x'.repeat(n / 3)],
    ['unclosed fences', (n: number) => '```a'.repeat(n / 4)],
    ['unclosed code spans', (n: number) => '`a'.repeat(n / 2) + '\n'],
    ['words before doctypes', (n: number) => `${'w'.repeat(n / 2)}<!DOCTYPE html>`.repeat(2)],
    ['body ends without html ends', (n: number) => '</body>  '.repeat(n / 9)],
  ])(
    'grows linearly with %s',
    (_name, make) => {
      const small = make(250_000);
      const large = make(1_000_000);
      // Four times the text: about four times the time when linear, sixteen when quadratic. The
      // best of three tries, so that a busy machine does not fail a linear step.
      let ratio = Infinity;
      for (let attempt = 0; attempt < 3 && ratio >= 10; attempt++) {
        ratio = Math.min(ratio, quickest(large) / quickest(small));
      }
      expect(ratio).toBeLessThan(10);
    },
    30_000,
  );
});
