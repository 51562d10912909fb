import type { Element, ElementContent, Root, Text } from 'hast';

const SKIPPED = new Set(['code', 'pre', 'kbd', 'samp']);
const MARKER = /\[([1-6])\]/g;

function splitText(node: Text): ElementContent[] | null {
  const value = node.value;
  if (!/\[\d\]/.test(value)) return null;
  const parts: ElementContent[] = [];
  let last = 0;
  for (const match of value.matchAll(MARKER)) {
    const at = match.index ?? 0;
    if (at > last) parts.push({ type: 'text', value: value.slice(last, at) });
    parts.push({
      type: 'element',
      tagName: 'span',
      properties: { className: ['cite-marker', `cite-marker-${match[1]}`] },
      children: [{ type: 'text', value: match[0] }],
    });
    last = at + match[0].length;
  }
  if (last === 0) return null;
  if (last < value.length) parts.push({ type: 'text', value: value.slice(last) });
  return parts;
}

function walk(parent: Root | Element): void {
  const next: (typeof parent.children)[number][] = [];
  for (const child of parent.children) {
    if (child.type === 'text') {
      const parts = splitText(child);
      if (parts) next.push(...parts);
      else next.push(child);
      continue;
    }
    if (child.type === 'element' && !SKIPPED.has(child.tagName)) walk(child);
    next.push(child);
  }
  parent.children = next as typeof parent.children;
}

/** Rehype plugin: bracketed source numbers 1–6 become styled citation markers. */
export function rehypeCitationMarkers() {
  return (tree: Root) => walk(tree);
}
