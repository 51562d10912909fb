export const MESSAGE_PAGE_SIZE = 15;
export const MESSAGE_WINDOW_SIZE = 45;

export function clampWindowStart(start: number, total: number): number {
  return Math.max(0, Math.min(start, total - MESSAGE_PAGE_SIZE));
}

export function lastPageStart(total: number): number {
  return clampWindowStart(total - MESSAGE_PAGE_SIZE, total);
}

export interface ScrollFacts {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

/** Moves the window a page back near the top and a page forward near the end. */
export function pagedWindowStart(start: number, total: number, view: ScrollFacts): number {
  const { scrollTop, scrollHeight, clientHeight } = view;
  const nearTop = scrollTop <= clientHeight;
  const nearEnd = scrollTop + clientHeight >= scrollHeight - clientHeight;
  if (nearTop && !nearEnd) return clampWindowStart(start - MESSAGE_PAGE_SIZE, total);
  if (nearEnd) return clampWindowStart(start + MESSAGE_PAGE_SIZE, total);
  return start;
}

export function isAtBottom(view: ScrollFacts, narrow: boolean): boolean {
  const tolerance = narrow ? 4 : 10;
  return view.scrollTop + view.clientHeight >= view.scrollHeight - tolerance;
}
