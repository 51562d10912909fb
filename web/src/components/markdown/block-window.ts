/**
 * Which blocks of long messages lie near the visible part of the list that scrolls them.
 *
 * An answer of a few hundred blocks of code and math is thousands of elements, and the web
 * process keeps the memory they took long after they are gone, so a long message keeps only
 * the blocks within a list's height of what is shown; the others stand in as empty boxes of
 * their height. One observer serves every block of a list.
 */

/** The attribute that marks the element whose scrolling decides which blocks are kept. */
export const BLOCK_WINDOW_ROOT = 'data-block-window-root';

/** Props that make an element such a list. */
export const blockWindowRootProps = { [BLOCK_WINDOW_ROOT]: '' };

/** A message of fewer blocks is drawn whole: it is not worth an observer. */
export const WINDOWED_FROM_BLOCKS = 40;

// Blocks this far above and below the list's visible part are kept drawn, so that scrolling
// at an ordinary pace never shows an empty box.
const KEPT_MARGIN = '100% 0px';

type Listener = (entry: IntersectionObserverEntry) => void;

class BlockVisibility {
  private readonly listeners = new Map<Element, Listener>();
  private readonly near: IntersectionObserver;
  private readonly sizes: ResizeObserver | undefined;
  private readonly heights = new WeakMap<Element, number>();
  private pendingShift = 0;

  constructor(readonly root: HTMLElement) {
    this.near = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) this.listeners.get(entry.target)?.(entry);
      },
      { root, rootMargin: KEPT_MARGIN },
    );
    // The engine keeps no anchor while a list changes above what it shows: a box drawn, or a
    // drawn block that grows (a code block's tools), would push the text the user reads away.
    this.sizes =
      typeof ResizeObserver === 'undefined'
        ? undefined
        : new ResizeObserver((entries) => this.keepViewInPlace(entries));
  }

  watch(element: Element, listener: Listener): () => void {
    this.listeners.set(element, listener);
    this.near.observe(element);
    this.sizes?.observe(element);
    return () => {
      this.near.unobserve(element);
      this.sizes?.unobserve(element);
      this.listeners.delete(element);
    };
  }

  private keepViewInPlace(entries: ResizeObserverEntry[]): void {
    const viewTop = this.root.getBoundingClientRect().top;
    for (const entry of entries) {
      const height = entry.borderBoxSize?.[0]?.blockSize ?? entry.contentRect.height;
      const before = this.heights.get(entry.target);
      this.heights.set(entry.target, height);
      if (before === undefined || before === height) continue;
      // A block that starts above the view moves everything after it, what the view shows
      // included (one the view cuts across is a box just drawn, or shows little of itself).
      if (entry.target.getBoundingClientRect().top < viewTop) {
        this.shiftBy(height - before);
      }
    }
  }

  // The list moves once for all the blocks that changed together: the engine keeps whole
  // pixels of scrolling, so a move per block would lose a fraction each time.
  private shiftBy(px: number): void {
    if (this.pendingShift === 0) {
      queueMicrotask(() => {
        this.root.scrollTop += this.pendingShift;
        this.pendingShift = 0;
      });
    }
    this.pendingShift += px;
  }
}

const byRoot = new WeakMap<Element, BlockVisibility>();

/**
 * The visibility of blocks in the scrolling list around `element`, or undefined where blocks
 * are drawn whole: outside such a list (an exported picture, a preview) or without an observer.
 */
export function blockVisibility(element: Element): BlockVisibility | undefined {
  if (typeof IntersectionObserver === 'undefined') return undefined;
  const root = element.closest<HTMLElement>(`[${BLOCK_WINDOW_ROOT}]`);
  if (root === null) return undefined;
  let visibility = byRoot.get(root);
  if (visibility === undefined) {
    visibility = new BlockVisibility(root);
    byRoot.set(root, visibility);
  }
  return visibility;
}

/** Whether the user's selection reaches into `element`, which must then stay drawn. */
export function selectionTouches(element: Element): boolean {
  const selection = document.getSelection();
  if (selection === null || selection.isCollapsed) return false;
  // Not containsNode: it misses a selection that lies wholly inside the element.
  for (let i = 0; i < selection.rangeCount; i++) {
    if (selection.getRangeAt(i).intersectsNode(element)) return true;
  }
  return false;
}

// A line of a message's text at the usual width and size, for a block not drawn yet.
const LINE_CHARS = 90;
const LINE_PX = 22;

/** A first guess at the height of a block that has not been drawn: its lines as wrapped. */
export function estimatedBlockHeight(text: string): number {
  let lines = 0;
  for (const line of text.trimEnd().split('\n'))
    lines += Math.max(1, Math.ceil(line.length / LINE_CHARS));
  return lines * LINE_PX + LINE_PX / 2;
}
