import { useSyncExternalStore } from 'react';

export const NARROW_WIDTH = 600;
const query = `(max-width: ${NARROW_WIDTH}px)`;

function subscribe(onChange: () => void) {
  const list = window.matchMedia?.(query);
  list?.addEventListener('change', onChange);
  window.addEventListener('resize', onChange);
  return () => {
    list?.removeEventListener('change', onChange);
    window.removeEventListener('resize', onChange);
  };
}

/** True in a window of at most 600 px. */
export function useNarrow(): boolean {
  return useSyncExternalStore(subscribe, () => window.innerWidth <= NARROW_WIDTH);
}
