import type { Element, Root } from 'hast';
import { defaultUrlTransform } from 'react-markdown';
import rehypeHighlight from 'rehype-highlight';
import rehypeKatex from 'rehype-katex';
import remarkBreaks from 'remark-breaks';
import remarkGfm from 'remark-gfm';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';
import { rehypeCitationMarkers } from '../../utils/citation-markers';
import { remarkDollarMath } from '../../utils/dollar-math';
import { remarkRawHtmlAsText } from '../../utils/raw-html-as-text';
import { HIGHLIGHT_LANGUAGES } from './highlight';

/**
 * The one Markdown processor of the page, frozen once: its plugins are attached a single time,
 * so the highlighter registers its grammars once rather than for every block rendered (which
 * was the largest single cost of opening a long chat). Raw HTML reaches the tree as text.
 */
const processor = unified()
  .use(remarkParse)
  .use(remarkGfm)
  .use(remarkDollarMath)
  .use(remarkBreaks)
  .use(remarkRawHtmlAsText)
  .use(remarkRehype, { allowDangerousHtml: true })
  // A formula that fails is typeset again without throwing, or shown as a "katex-error" span.
  .use(rehypeKatex, { strict: 'ignore' })
  .use(rehypeHighlight, { detect: false, languages: HIGHLIGHT_LANGUAGES })
  .use(rehypeCitationMarkers)
  .freeze();

// Only links and images carry addresses: raw HTML never becomes an element here.
const URL_PROPERTIES = ['href', 'src'];

/** Addresses made safe, and any raw HTML a plugin let through kept as the text it is. */
function makeSafe(node: Root | Element): void {
  node.children.forEach((child, index) => {
    if ((child.type as string) === 'raw') {
      node.children[index] = { type: 'text', value: (child as { value: string }).value };
    }
  });
  for (const child of node.children) {
    if (child.type !== 'element') continue;
    for (const name of URL_PROPERTIES) {
      const value = child.properties[name];
      if (value !== undefined && value !== null) {
        child.properties[name] = defaultUrlTransform(String(value));
      }
    }
    makeSafe(child);
  }
}

/** The element tree of a Markdown text: parsed, typeset, highlighted, citations marked. */
export function markdownTree(text: string): Root {
  // The plugins that read the source back (math written as double dollars) need it as the file.
  const tree = processor.runSync(processor.parse(text), text) as Root;
  makeSafe(tree);
  return tree;
}
