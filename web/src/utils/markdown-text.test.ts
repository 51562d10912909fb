import { describe, expect, it } from 'vitest';
import { mathDelimitersToDollars, splitTopLevelBlocks, wrapBareHtml } from './markdown-text';

describe('mathDelimitersToDollars', () => {
  it.each([
    ['display', 'a \\[x^2\\] b', 'a $$x^2$$ b'],
    ['inline', 'a \\(x\\) b', 'a $x$ b'],
    ['empty inline stays', 'a \\(\\) b', 'a \\(\\) b'],
    ['inline code untouched', 'use `\\(x\\)` here', 'use `\\(x\\)` here'],
    ['fenced code untouched', '```\n\\[x\\]\n```', '```\n\\[x\\]\n```'],
    ['display over lines', '\\[\na+b\n\\]', '$$\na+b\n$$'],
    ['inline never spans lines', '\\(a\nb\\)', '\\(a\nb\\)'],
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
