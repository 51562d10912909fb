import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { estimatedBlockHeight } from './block-window';
import { Markdown } from './Markdown';

// Stands in for the engine's observer: the test says which blocks are near the view.
class FakeObserver {
  static last: FakeObserver | undefined;
  readonly targets = new Set<Element>();
  constructor(
    private readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit,
  ) {
    FakeObserver.last = this;
  }
  observe(element: Element) {
    this.targets.add(element);
  }
  unobserve(element: Element) {
    this.targets.delete(element);
  }
  disconnect() {
    this.targets.clear();
  }
  report(element: Element, isIntersecting: boolean, height = 0) {
    const entry = { target: element, isIntersecting, boundingClientRect: { height } };
    act(() => this.callback([entry as unknown as IntersectionObserverEntry], this as never));
  }
}

class FakeResizeObserver {
  static last: FakeResizeObserver | undefined;
  constructor(private readonly callback: ResizeObserverCallback) {
    FakeResizeObserver.last = this;
  }
  observe() {}
  unobserve() {}
  disconnect() {}
  report(heights: Map<Element, number>) {
    const entries = [...heights].map(([target, blockSize]) => ({
      target,
      borderBoxSize: [{ blockSize, inlineSize: 0 }],
      contentRect: { height: blockSize },
    }));
    act(() => this.callback(entries as unknown as ResizeObserverEntry[], this as never));
  }
}

const paragraphs = (count: number) =>
  Array.from({ length: count }, (_, i) => `Paragraph ${i} of the answer.`).join('\n\n');

// A streaming answer of `count` paragraphs in a scrolling list.
const streamingList = (count: number) => (
  <div data-block-window-root="">
    <Markdown content={paragraphs(count)} streaming />
  </div>
);

function renderMessage(content: string, { inList = true, streaming = false } = {}) {
  const message = <Markdown content={content} streaming={streaming} />;
  const { container } = render(
    inList ? (
      <div data-block-window-root="" data-testid="list">
        {message}
      </div>
    ) : (
      message
    ),
  );
  const blocks = () => [...container.querySelectorAll<HTMLElement>('.md-block')];
  const drawn = () => blocks().filter((block) => block.childElementCount > 0).length;
  return { container, blocks, drawn };
}

beforeEach(() => {
  FakeObserver.last = undefined;
  FakeResizeObserver.last = undefined;
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('a long message in a scrolling list', () => {
  it.each([
    ['a long message outside a list (an exported picture)', 60, false],
    ['a short message in a list', 10, true],
  ])('draws %s whole', (_, count, inList) => {
    const { blocks, drawn } = renderMessage(paragraphs(count), { inList });
    expect(blocks()).toHaveLength(count);
    expect(drawn()).toBe(count);
    expect(FakeObserver.last?.targets.size ?? 0).toBe(0);
  });

  it('keeps only the blocks near the view, and boxes of their height for the others', () => {
    const { blocks, drawn } = renderMessage(paragraphs(60));
    // Before the list reports, the beginning and the end are drawn, the middle is boxes.
    expect(drawn()).toBe(8 + 16);
    const middle = blocks()[30];
    expect(middle.childElementCount).toBe(0);
    expect(middle.style.height).toBe(`${estimatedBlockHeight('Paragraph 30 of the answer.')}px`);
    expect(FakeObserver.last?.options.root).toBe(document.querySelector('[data-testid=list]'));
    expect(FakeObserver.last?.targets.size).toBe(60);

    FakeObserver.last!.report(middle, true);
    expect(blocks()[30].textContent).toBe('Paragraph 30 of the answer.');

    // Scrolled away, the first block leaves a box of the height it was drawn at.
    FakeObserver.last!.report(blocks()[0], false, 57);
    expect(blocks()[0].childElementCount).toBe(0);
    expect(blocks()[0].style.height).toBe('57px');
    expect(drawn()).toBe(8 + 16);
  });

  it('keeps a block drawn while the selection reaches into it', () => {
    const { blocks } = renderMessage(paragraphs(60));
    const first = blocks()[0];
    const range = document.createRange();
    range.selectNodeContents(first);
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);
    FakeObserver.last!.report(first, false, 57);
    expect(first.textContent).toBe('Paragraph 0 of the answer.');
    document.getSelection()!.removeAllRanges();
  });

  it('draws every block of a streaming answer until the list says which are away', () => {
    const { drawn } = renderMessage(paragraphs(60), { streaming: true });
    expect(drawn()).toBe(60);
  });

  it('watches a streaming answer from its first block, and a short one no more once it ends', () => {
    const { container, rerender } = render(streamingList(2));
    const firstParagraph = container.querySelector('.md-block p');
    expect(FakeObserver.last?.targets.size).toBe(2);
    rerender(streamingList(41));
    expect(container.querySelector('.md-block p')).toBe(firstParagraph);
    expect(FakeObserver.last?.targets.size).toBe(41);

    const finished = (count: number) => (
      <div data-block-window-root="">
        <Markdown content={paragraphs(count)} />
      </div>
    );
    rerender(finished(41));
    expect(FakeObserver.last?.targets.size).toBe(41);
    cleanup();
    render(streamingList(10)).rerender(finished(10));
    expect(FakeObserver.last?.targets.size).toBe(0);
    expect(document.querySelectorAll('.md-block-windowed')).toHaveLength(0);
  });

  it('starts a block a streaming answer adds as the one before it, drawn or a box', () => {
    const { container, rerender } = render(streamingList(45));
    const blocks = () => [...container.querySelectorAll<HTMLElement>('.md-block')];
    // The view stays where the user reads; the tail is far below it.
    FakeObserver.last!.report(blocks()[44], false, 30);
    rerender(streamingList(46));
    expect(blocks()[45].childElementCount).toBe(0);

    // Scrolled down to the end, the next block is drawn as it comes.
    FakeObserver.last!.report(blocks()[45], true);
    rerender(streamingList(47));
    expect(blocks()[46].textContent).toBe('Paragraph 46 of the answer.');
  });

  it('keeps the view in place when a block that starts above it changes height', async () => {
    const { blocks, container } = renderMessage(paragraphs(60));
    const list = container.querySelector<HTMLElement>('[data-testid=list]')!;
    list.scrollTop = 500;
    const [above, straddling, below] = [blocks()[20], blocks()[21], blocks()[40]];
    // The view's top at 100 px: one block ends above it, one crosses it, one lies below.
    const tops = new Map<Element, number>([
      [list, 100],
      [above, 10],
      [straddling, 95],
      [below, 400],
    ]);
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
      this: HTMLElement,
    ) {
      const top = tops.get(this) ?? 0;
      const height = resized.get(this) ?? 0;
      return { top, height, bottom: top + height } as DOMRect;
    });
    const resized = new Map<Element, number>([
      [above, 40],
      [straddling, 40],
      [below, 40],
    ]);
    FakeResizeObserver.last!.report(resized);
    await Promise.resolve();
    expect(list.scrollTop).toBe(500);

    // Drawn taller, 40 → 90 and 40 → 60 px: the blocks that start above the view count, the
    // one below does not.
    resized.set(above, 90).set(straddling, 60).set(below, 200);
    FakeResizeObserver.last!.report(resized);
    await Promise.resolve();
    expect(list.scrollTop).toBe(570);
  });
});
