// Stores hold back writes while data changes quickly (a streaming reply changes the chat store
// many times a second). Anything that ends the page — a reload, the window closing, the page
// being hidden — must first hand those writes to storage, or the last changes are lost.

type Flusher = () => Promise<unknown>;

// Kept on the global object so that every copy of this module (tests load pages anew) shares it.
const REGISTRY = Symbol.for('kivoapi.pendingWrites');
const flushers: Set<Flusher> = ((globalThis as Record<symbol, unknown>)[REGISTRY] ??=
  new Set<Flusher>()) as Set<Flusher>;

/** Registers a source of held-back writes; returns the function that removes it again. */
export function registerPendingWrites(flush: Flusher): () => void {
  flushers.add(flush);
  return () => flushers.delete(flush);
}

/** Starts every held-back write at once and resolves when all have been written. */
export async function flushPendingWrites(): Promise<void> {
  const results = await Promise.allSettled([...flushers].map((flush) => flush()));
  for (const result of results) {
    if (result.status === 'rejected')
      console.error('[KivoAPI] ghi dữ liệu chờ thất bại', result.reason);
  }
}

/** Reloads the page once the held-back writes are stored. */
export function reloadAfterPendingWrites(reload: () => void = () => location.reload()): void {
  void flushPendingWrites().finally(reload);
}

let installed = false;

/**
 * Writes held-back data when the page is hidden or left, and lets the desktop host ask for the
 * same before it closes the window (the host waits for the returned promise).
 */
export function installPendingWritesFlush(): void {
  if (installed || typeof window === 'undefined') return;
  installed = true;
  const flushNow = () => void flushPendingWrites();
  window.addEventListener('pagehide', flushNow);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushNow();
  });
  (
    window as unknown as { __kivoapiFlushPendingWrites: () => Promise<void> }
  ).__kivoapiFlushPendingWrites = flushPendingWrites;
}
