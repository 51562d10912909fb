import { useEffect, useState } from 'react';
import { useChatStore } from '../../store';
import { isStoreLoaded, onStoreLoaded } from '../../store/persist';

/** How long a screen waits for stored data before it shows the initial data anyway. */
export const STORE_LOAD_WAIT_MS = 3000;

/**
 * True once the store holds its stored data. Drawn earlier, a screen shows the store's initial
 * data (a lone empty conversation) and swaps it for the user's a moment later, which flickers
 * and invites a click on the wrong chat. Storage that does not answer in time must not keep the
 * chats from showing, so after a while the answer is true anyway.
 */
export function useStoreLoaded(store: object, waitMs = STORE_LOAD_WAIT_MS): boolean {
  const [loaded, setLoaded] = useState(() => isStoreLoaded(store));
  useEffect(() => {
    if (loaded) return;
    const check = () => {
      if (isStoreLoaded(store)) setLoaded(true);
    };
    const stop = onStoreLoaded(store, check);
    const timer = setTimeout(() => setLoaded(true), waitMs);
    // It may have loaded between the first render and this effect.
    check();
    return () => {
      stop();
      clearTimeout(timer);
    };
  }, [loaded, store, waitMs]);
  return loaded;
}

/**
 * True once the conversations are loaded. The chat list and the chat screen wait for it; the
 * frame around them draws at once.
 */
export function useChatsLoaded(): boolean {
  return useStoreLoaded(useChatStore);
}
