import { toJsxRuntime, type Components } from 'hast-util-to-jsx-runtime';
import type { ReactElement } from 'react';
import { Fragment, jsx, jsxs } from 'react/jsx-runtime';
import { markdownTree } from './markdown-processor';

/**
 * Rendered blocks by their text. A session opened again, a message list that pages back, or a
 * streamed answer rendered anew once it ends finds its finished blocks here, typeset and
 * highlighted already. React elements are immutable, so one may stand in several places; the
 * settings that change how a block looks (folding, previews) are read by its components when
 * they render, so the cached elements stay right when those settings change.
 */
export class RenderedBlockCache {
  private readonly entries = new Map<string, ReactElement>();
  private size = 0;

  constructor(private readonly maxChars: number) {}

  get(text: string): ReactElement | undefined {
    const element = this.entries.get(text);
    if (element === undefined) return undefined;
    // Most recently used last, so that the oldest entries go first.
    this.entries.delete(text);
    this.entries.set(text, element);
    return element;
  }

  set(text: string, element: ReactElement): void {
    if (text.length > this.maxChars) return;
    if (this.entries.delete(text)) this.size -= text.length;
    this.entries.set(text, element);
    this.size += text.length;
    for (const oldest of this.entries.keys()) {
      if (this.size <= this.maxChars) break;
      this.entries.delete(oldest);
      this.size -= oldest.length;
    }
  }

  get chars(): number {
    return this.size;
  }
}

/**
 * A renderer of Markdown texts into React elements through the given components, remembering
 * about `maxChars` characters of rendered text.
 */
export function markdownRenderer(
  components: Partial<Components>,
  maxChars: number,
): (text: string, remember?: boolean) => ReactElement {
  const cache = new RenderedBlockCache(maxChars);
  // A block still growing is rendered without being remembered: each of its versions is
  // seen once, and keeping them would push out the finished blocks and hold their memory.
  // Only its latest version is kept aside, for the render that marks it finished.
  let growing: { text: string; element: ReactElement } | undefined;
  return (text, remember = true) => {
    let element = cache.get(text);
    if (element) return element;
    if (growing?.text === text) {
      element = growing.element;
    } else {
      // Without the tree nodes in the props, the tree is garbage once converted.
      element = toJsxRuntime(markdownTree(text), {
        Fragment,
        components,
        ignoreInvalidStyle: true,
        jsx,
        jsxs,
        passKeys: true,
      });
    }
    if (remember) {
      cache.set(text, element);
      if (growing?.text === text) growing = undefined;
    } else {
      growing = { text, element };
    }
    return element;
  };
}
