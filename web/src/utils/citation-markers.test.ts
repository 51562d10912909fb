import { describe, expect, it } from 'vitest';
import type { Root } from 'hast';
import { rehypeCitationMarkers } from './citation-markers';

const tree = (): Root => ({
  type: 'root',
  children: [
    {
      type: 'element',
      tagName: 'p',
      properties: {},
      children: [
        { type: 'text', value: 'See [1] and [7] now' },
        {
          type: 'element',
          tagName: 'code',
          properties: {},
          children: [{ type: 'text', value: '[1]' }],
        },
      ],
    },
  ],
});

describe('rehypeCitationMarkers', () => {
  it('marks 1–6 outside code and keeps the surrounding text', () => {
    const root = tree();
    rehypeCitationMarkers()(root);
    const p = root.children[0] as { children: unknown[] };
    expect(p.children).toEqual([
      { type: 'text', value: 'See ' },
      {
        type: 'element',
        tagName: 'span',
        properties: { className: ['cite-marker', 'cite-marker-1'] },
        children: [{ type: 'text', value: '[1]' }],
      },
      { type: 'text', value: ' and [7] now' },
      {
        type: 'element',
        tagName: 'code',
        properties: {},
        children: [{ type: 'text', value: '[1]' }],
      },
    ]);
  });
});
