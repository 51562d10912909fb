import { describe, expect, it } from 'vitest';
import { isAtBottom, lastPageStart, pagedWindowStart } from './message-window';

describe('message window', () => {
  it('starts on the last page', () => {
    expect(lastPageStart(100)).toBe(85);
    expect(lastPageStart(7)).toBe(0);
  });

  it('pages back near the top and forward near the end, within bounds', () => {
    const view = (scrollTop: number) => ({ scrollTop, scrollHeight: 5000, clientHeight: 500 });
    expect(pagedWindowStart(85, 100, view(100))).toBe(70);
    expect(pagedWindowStart(10, 100, view(0))).toBe(0);
    expect(pagedWindowStart(40, 100, view(2000))).toBe(40);
    expect(pagedWindowStart(40, 100, view(4200))).toBe(55);
    expect(pagedWindowStart(80, 100, view(4500))).toBe(85);
  });

  it('uses a tighter bottom tolerance in a narrow window', () => {
    const view = { scrollTop: 493, scrollHeight: 1000, clientHeight: 500 };
    expect(isAtBottom(view, false)).toBe(true);
    expect(isAtBottom(view, true)).toBe(false);
  });
});
