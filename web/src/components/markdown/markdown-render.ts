import type { Root, RootContent } from 'hast';
import { toJsxRuntime, type Components } from 'hast-util-to-jsx-runtime';
import type { ReactElement } from 'react';
import { Fragment, jsx, jsxs } from 'react/jsx-runtime';
import { markdownTree } from './markdown-processor';

/** How much a cache of rendered blocks may keep. */
export interface RenderedBlockBudget {
  /** Characters of the blocks' texts. */
  maxChars: number;
  /**
   * Nodes of their element trees. What a block keeps grows with its elements, not its text:
   * a line of math typesets into dozens of elements, a highlighted line of code into a few
   * per token. Measured, a long answer of code and math keeps about 0.5 KB of script heap per
   * node (over 300 bytes per character of its text), so a bound on characters alone let the
   * cache grow to hundreds of megabytes that never came back.
   */
  maxNodes: number;
}

/**
 * Rendered blocks by their text. A session opened again, a message list that pages back, or a
 * streamed answer rendered anew once it ends finds its finished blocks here, typeset and
 * highlighted already. React elements are immutable, so one may stand in several places; the
 * settings that change how a block looks (folding, previews) are read by its components when
 * they render, so the cached elements stay right when those settings change.
 */
export class RenderedBlockCache {
  private readonly entries = new Map<string, { element: ReactElement; nodes: number }>();
  private charCount = 0;
  private nodeCount = 0;

  constructor(private readonly budget: RenderedBlockBudget) {}

  get(text: string): ReactElement | undefined {
    const entry = this.entries.get(text);
    if (entry === undefined) return undefined;
    // Most recently used last, so that the oldest entries go first.
    this.entries.delete(text);
    this.entries.set(text, entry);
    return entry.element;
  }

  set(text: string, element: ReactElement, nodes: number): void {
    if (text.length > this.budget.maxChars || nodes > this.budget.maxNodes) return;
    this.forget(text);
    this.entries.set(text, { element, nodes });
    this.charCount += text.length;
    this.nodeCount += nodes;
    for (const oldest of this.entries.keys()) {
      if (this.charCount <= this.budget.maxChars && this.nodeCount <= this.budget.maxNodes) break;
      this.forget(oldest);
    }
  }

  get chars(): number {
    return this.charCount;
  }

  get nodes(): number {
    return this.nodeCount;
  }

  private forget(text: string): void {
    const entry = this.entries.get(text);
    if (entry === undefined) return;
    this.entries.delete(text);
    this.charCount -= text.length;
    this.nodeCount -= entry.nodes;
  }
}

/** Nodes of an element tree, itself included. */
function treeSize(node: Root | RootContent): number {
  let size = 1;
  if ('children' in node) for (const child of node.children) size += treeSize(child);
  return size;
}

/**
 * A renderer of Markdown texts into React elements through the given components, remembering
 * what fits in `budget` of the blocks rendered last.
 */
export function markdownRenderer(
  components: Partial<Components>,
  budget: RenderedBlockBudget,
): (text: string, remember?: boolean) => ReactElement {
  const cache = new RenderedBlockCache(budget);
  // A block still growing is rendered without being remembered: each of its versions is
  // seen once, and keeping them would push out the finished blocks and hold their memory.
  // Only its latest version is kept aside, for the render that marks it finished.
  let growing: { text: string; element: ReactElement; nodes: number } | undefined;
  return (text, remember = true) => {
    let element = cache.get(text);
    if (element) return element;
    let nodes: number;
    if (growing?.text === text) {
      ({ element, nodes } = growing);
    } else {
      const tree = markdownTree(text);
      nodes = treeSize(tree);
      // Without the tree nodes in the props, the tree is garbage once converted.
      element = toJsxRuntime(tree, {
        Fragment,
        components,
        ignoreInvalidStyle: true,
        jsx,
        jsxs,
        passKeys: true,
      });
    }
    if (remember) {
      cache.set(text, element, nodes);
      if (growing?.text === text) growing = undefined;
    } else {
      growing = { text, element, nodes };
    }
    return element;
  };
}
