import { useEffect } from 'react';
import { isDesktopApp } from '../../host';
import { useAccessStore } from '../../store';
import { useUpdateStore } from '../../store/update';
import { balanceQuerySuppressed } from './balance-query';

/** Runs `action` once the access store holds its stored data, at once if it already does. */
function afterAccessLoaded(action: () => void): () => void {
  if (useAccessStore.getState()._hasHydrated) {
    action();
    return () => {};
  }
  const unsubscribe = useAccessStore.subscribe((state) => {
    if (!state._hasHydrated) return;
    unsubscribe();
    action();
  });
  return unsubscribe;
}

/** What opening the screen does besides drawing it; the version check is its row's own. */
export function useSettingsOpening(close: () => void): void {
  useEffect(
    () =>
      afterAccessLoaded(() => {
        const access = useAccessStore.getState();
        if (access.isAuthorized() && !balanceQuerySuppressed(access)) {
          void useUpdateStore.getState().updateUsage();
        }
        // Inside the app the service client always takes its base from the address row.
        if (isDesktopApp() && !access.useCustomConfig) {
          access.update((a) => void (a.useCustomConfig = true));
        }
      }),
    [],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      // An open dialog takes the key for itself.
      if (document.querySelector('.modal-mask')) return;
      close();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [close]);
}
