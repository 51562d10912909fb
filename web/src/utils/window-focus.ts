// Whether the program's window is the one the user works in. The page learns it from the
// window's focus and blur events, which the web view sends when its window gains or loses
// the desktop's focus.
let focused: boolean | undefined;

function track(): void {
  if (focused !== undefined || typeof window === 'undefined') return;
  focused = document.hasFocus();
  window.addEventListener('focus', () => (focused = true));
  window.addEventListener('blur', () => (focused = false));
}

export function isWindowFocused(): boolean {
  track();
  return focused ?? true;
}

/** Starts following the focus before the first question about it. */
export function trackWindowFocus(): void {
  track();
}
