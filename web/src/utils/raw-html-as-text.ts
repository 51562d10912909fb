import type { Root } from 'mdast';
import { visit } from 'unist-util-visit';

/** Remark plugin: raw HTML in a message is shown as the text it is, never interpreted. */
export function remarkRawHtmlAsText() {
  return (tree: Root) => {
    visit(tree, 'html', (node, index, parent) => {
      if (!parent || index === undefined) return;
      parent.children[index] = { type: 'text', value: node.value } as never;
    });
  };
}
