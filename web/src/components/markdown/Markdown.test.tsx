import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

// Counts what the Markdown processor is asked to parse.
const parsed: string[] = [];
vi.mock('./markdown-processor', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./markdown-processor')>();
  return {
    ...actual,
    markdownTree: (text: string) => {
      parsed.push(text);
      return actual.markdownTree(text);
    },
  };
});

// Diagrams are drawn from the code they are given; the drawing itself is not under test here.
const drawn: string[] = [];
vi.mock('mermaid', () => ({
  default: {
    initialize: () => {},
    render: async (_id: string, code: string) => {
      drawn.push(code);
      return { svg: '<svg></svg>' };
    },
  },
}));

const { Markdown } = await import('./Markdown');
const { MarkdownSettingsContext } = await import('./markdown-settings');
const { RenderedBlockCache, markdownRenderer } = await import('./markdown-render');
const { DETECTION_DELAY_MS } = await import('./PreCode');
const { PLAIN_TEXT_FROM, PLAIN_TEXT_SHOWN, plainTextChunks } = await import('./LongText');

afterEach(cleanup);

describe('Markdown', () => {
  it('renders math, citations, media links and raw HTML as text', () => {
    const { container } = render(
      <Markdown
        content={[
          'Inline \\(x^2\\) and see [1] or [7], not `[1]`.',
          '',
          '[song](https://a.example/x.mp3) [loud](https://a.example/x.MP3)',
          '',
          '<b>bold?</b>',
        ].join('\n')}
      />,
    );
    expect(container.querySelector('.katex')).not.toBeNull();
    expect([...container.querySelectorAll('.cite-marker')].map((n) => n.className)).toEqual([
      'cite-marker cite-marker-1',
    ]);
    expect(container.textContent).toContain('[7]');
    expect(container.querySelector('code')?.textContent).toBe('[1]');
    expect(container.querySelector('audio')?.getAttribute('src')).toBe('https://a.example/x.mp3');
    expect(container.querySelector('a[href$="x.MP3"]')?.getAttribute('target')).toBe('_blank');
    expect(container.querySelector('b')).toBeNull();
    expect(container.textContent).toContain('<b>bold?</b>');
  });

  it('keeps prices as text and shows a formula inside a line in display style', () => {
    const { container } = render(
      <Markdown content={'Basic is $5 and pro $10.\n\nSo \\[E=mc^2\\] and $x^2$ hold.'} />,
    );
    const paragraphs = container.querySelectorAll('p');
    expect(paragraphs[0].textContent).toBe('Basic is $5 and pro $10.');
    expect(paragraphs[1].querySelectorAll('.katex-display .katex')).toHaveLength(1);
    expect(paragraphs[1].querySelectorAll('.katex')).toHaveLength(2);
  });

  it('shows a broken formula as KaTeX error text and keeps the rest', () => {
    const { container } = render(<Markdown content={'ok $\\frac{1}{$ after'} />);
    expect(container.textContent).toContain('after');
    expect(container.querySelector('.katex-error, .katex')).not.toBeNull();
  });

  it('highlights known languages only and wraps plain text blocks', () => {
    const { container } = render(
      <Markdown content={'```python\nx = 1\n```\n\n```nosuchlang\ny\n```'} />,
    );
    const codes = container.querySelectorAll('pre code');
    expect(codes[0].querySelector('.hljs-number')).not.toBeNull();
    expect(codes[1].textContent).toBe('y\n');
  });

  it('parses only the growing tail while an answer streams', () => {
    const first = '# Title\n\nA finished paragraph.\n\n';
    const { rerender } = render(<Markdown content={first + 'gro'} streaming />);
    parsed.length = 0;
    for (const tail of ['grow', 'growi', 'growing']) {
      rerender(<Markdown content={first + tail} streaming />);
    }
    expect(parsed).toEqual(['grow', 'growi', 'growing']);

    // The end of the stream must not render the whole answer once more.
    parsed.length = 0;
    rerender(<Markdown content={first + 'growing'} />);
    expect(parsed).toEqual([]);

    // The versions of the growing block were not kept; the finished ones were.
    cleanup();
    render(<Markdown content={first + 'growi'} />);
    expect(parsed).toEqual(['growi']);
  });

  it('renders a text met before from the cache, with the settings in force now', () => {
    const content = '```python\nx = 1\n```\n\nSee $y^2$ and [2].\n\nOnce more, cached.';
    const { container: first } = render(<Markdown content={content} />);
    const folded = first.innerHTML;
    cleanup();
    parsed.length = 0;
    // A session opened again: nothing is parsed, typeset or highlighted a second time.
    const { container } = render(
      <MarkdownSettingsContext.Provider value={{ artifacts: true, codeFold: false }}>
        <Markdown content={content} />
      </MarkdownSettingsContext.Provider>,
    );
    expect(parsed).toEqual([]);
    expect(folded).toContain('max-height');
    expect(container.innerHTML).toBe(folded.replace(/ style="max-height[^"]*"/, ''));
    expect(container.querySelector('.hljs-number')).not.toBeNull();
    expect(container.querySelector('.katex')).not.toBeNull();
    expect(container.querySelector('.cite-marker-2')).not.toBeNull();
    // The same block in another text is found too.
    render(<Markdown content={'New words.\n\nOnce more, cached.'} />);
    expect(parsed).toEqual(['New words.\n']);
  });

  it.each([
    ['javascript: link', '[x](javascript:alert(1))', 'a', 'href', ''],
    ['ordinary link', '[x](https://a.example/p?q=1)', 'a', 'href', 'https://a.example/p?q=1'],
    ['image address', '![x](data:text/html,hi)', 'img', 'src', ''],
  ])('makes addresses safe: %s', (_name, content, tag, attribute, expected) => {
    const { container } = render(<Markdown content={content} />);
    expect(container.querySelector(tag)?.getAttribute(attribute)).toBe(expected);
  });

  it('measures a code block at the next frame and folds it when it is tall', async () => {
    const reads: string[] = [];
    const height = vi
      .spyOn(HTMLElement.prototype, 'scrollHeight', 'get')
      .mockImplementation(function (this: HTMLElement) {
        reads.push(this.tagName);
        return 500;
      });
    try {
      const { container } = render(<Markdown content={'```text\nmany lines\n```'} />);
      expect(reads).toEqual([]);
      await vi.waitFor(() => expect(container.querySelector('.show-hide-button')).not.toBeNull());
      expect(reads).toContain('CODE');
      fireEvent.click(container.querySelector('.show-hide-button')!);
      expect(container.querySelector('.show-hide-button')).toBeNull();
      expect(container.querySelector('code')!.style.maxHeight).toBe('');
    } finally {
      height.mockRestore();
    }
  });

  it('renders a finished text with a link definition whole, so the link resolves', () => {
    const { container } = render(
      <Markdown content={'See [the docs][d].\n\nMore text.\n\n[d]: https://example.com/docs'} />,
    );
    expect(container.querySelector('a')?.getAttribute('href')).toBe('https://example.com/docs');
  });

  it('draws a streamed diagram from its whole code, once it has stopped changing', async () => {
    vi.useFakeTimers();
    try {
      const lines = ['```mermaid', 'graph TD', 'A --> B', 'B --> C', 'C --> D', '```'];
      const { rerender } = render(<Markdown content={lines[0]} streaming />);
      for (let n = 2; n <= lines.length; n++) {
        await vi.advanceTimersByTimeAsync(DETECTION_DELAY_MS / 3);
        rerender(<Markdown content={lines.slice(0, n).join('\n')} streaming />);
      }
      rerender(<Markdown content={lines.join('\n') + '\n\nDone.'} />);
      await vi.advanceTimersByTimeAsync(DETECTION_DELAY_MS);
      // The diagram library loads on first use, which takes real time on a busy machine.
      await vi.waitFor(() => expect(drawn).toEqual(['graph TD\nA --> B\nB --> C\nC --> D\n']));
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows the beginning of a very long message as plain text, all of it or its Markdown on request', () => {
    const head = '# Title\n\n**bold** and $x^2$\n\n';
    const content = head + 'x'.repeat(PLAIN_TEXT_SHOWN + 5_000);
    parsed.length = 0;
    const { container } = render(<Markdown content={content} />);
    const shownText = () =>
      [...container.querySelectorAll('.long-text-chunk')].map((c) => c.textContent).join('');
    expect(parsed).toEqual([]);
    expect(container.querySelector('h1, strong, .katex')).toBeNull();
    expect(shownText()).toBe(content.slice(0, PLAIN_TEXT_SHOWN));

    fireEvent.click(container.querySelector('.long-text-whole')!);
    expect(shownText()).toBe(content);
    expect(container.querySelector('.long-text-whole')).toBeNull();

    fireEvent.click(container.querySelector('.long-text-render')!);
    expect(container.querySelector('.long-text')).toBeNull();
    expect(container.querySelector('h1')?.textContent).toBe('Title');
    expect(container.querySelector('strong')).not.toBeNull();
    expect(container.querySelector('.katex')).not.toBeNull();
  });

  it('keeps a message just below the plain-text size as Markdown', () => {
    const { container } = render(
      <Markdown content={'**bold** ' + 'x'.repeat(PLAIN_TEXT_FROM - 10)} />,
    );
    expect(container.querySelector('strong')).not.toBeNull();
  });
});

describe('RenderedBlockCache', () => {
  const element = (name: string) => <b>{name}</b>;

  it('forgets the least recently used texts beyond its characters, and texts larger than it', () => {
    const cache = new RenderedBlockCache({ maxChars: 10, maxNodes: 100 });
    cache.set('aaaa', element('a'), 1);
    cache.set('bbbb', element('b'), 1);
    expect(cache.get('aaaa')).toBeDefined();
    cache.set('cccc', element('c'), 1);
    expect(cache.get('bbbb')).toBeUndefined();
    expect(cache.get('aaaa')).toBeDefined();
    expect(cache.get('cccc')).toBeDefined();
    expect(cache.chars).toBe(8);
    cache.set('x'.repeat(11), element('x'), 1);
    expect(cache.get('x'.repeat(11))).toBeUndefined();
    cache.set('aaaa', element('a2'), 1);
    expect(cache.chars).toBe(8);
  });

  it('forgets the oldest texts once their elements pass its nodes, however short the texts', () => {
    const cache = new RenderedBlockCache({ maxChars: 1000, maxNodes: 100 });
    cache.set('$x$', element('x'), 60);
    cache.set('$y$', element('y'), 30);
    expect(cache.nodes).toBe(90);
    cache.set('$z$', element('z'), 30);
    expect(cache.get('$x$')).toBeUndefined();
    expect([cache.get('$y$'), cache.get('$z$')]).not.toContain(undefined);
    expect(cache.nodes).toBe(60);
    cache.set('$w$', element('w'), 101);
    expect(cache.get('$w$')).toBeUndefined();
    // Set again with another weight, a text is counted once.
    cache.set('$y$', element('y'), 40);
    expect([cache.nodes, cache.chars]).toEqual([70, 6]);
  });

  it('weighs a rendered block by the elements it typesets into', () => {
    // Six short formulas, a few dozen elements each: far below the characters allowed,
    // above the nodes, so the first has been forgotten and is typeset again.
    const renderBlock = markdownRenderer({}, { maxChars: 10_000, maxNodes: 200 });
    const formulas = ['a', 'b', 'c', 'd', 'e', 'f'].map((v) => `$\\frac{${v}}{2}$`);
    parsed.length = 0;
    for (const text of formulas) renderBlock(text);
    renderBlock(formulas[5]);
    expect(parsed).toEqual(formulas);
    renderBlock(formulas[0]);
    expect(parsed).toEqual([...formulas, formulas[0]]);
  });
});

describe('plainTextChunks', () => {
  const text = (parts: [string, number][]) => parts.map(([c, n]) => c.repeat(n)).join('');

  it.each([
    ['short text', text([['a', 10]]), [10]],
    ['no line breaks', text([['a', 40_000]]), [16_384, 16_384, 7_232]],
    // The break just after a piece's size ends it, and is not kept.
    [
      'a line break soon after',
      text([
        ['a', 16_400],
        ['\n', 1],
        ['b', 100],
      ]),
      [16_400, 100],
    ],
  ])('%s', (_name, input, lengths) => {
    const chunks = plainTextChunks(input);
    expect(chunks.map((c) => c.length)).toEqual(lengths);
    expect(chunks.join('').length + (input.match(/\n/g)?.length ?? 0)).toBe(input.length);
  });

  it('keeps the pieces before the end as the text grows', () => {
    const first = plainTextChunks('a'.repeat(50_000));
    const grown = plainTextChunks('a'.repeat(50_000) + 'b'.repeat(30_000));
    expect(grown.slice(0, first.length - 1)).toEqual(first.slice(0, -1));
  });
});
