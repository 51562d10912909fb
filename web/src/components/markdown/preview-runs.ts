// Which HTML previews the user has started. Nothing runs until the user asks: a page that loops
// or opens dialog after dialog must not take the chat with it, nor come back when the chat is
// shown again. Inside the desktop host a preview runs in a host window with its own web process;
// elsewhere it runs in a sandboxed frame below its code block.
import { useSyncExternalStore } from 'react';
import {
  closePreviewWindow,
  isDesktopApp,
  onPreviewWindowClosed,
  openPreviewWindow,
} from '../../host';
import Locale from '../../locales';
import { showToast } from '../ui/toast-store';

/** A preview runs in a host window (`windowId`) or in a frame of the page (`windowId` null). */
export interface PreviewRun {
  windowId: number | null;
}

// Keyed by the page's code, so a block that is drawn again (scrolled away and back, the chat
// reopened) still knows that its page is running.
const runs = new Map<string, PreviewRun>();
const starting = new Set<string>();
const listeners = new Set<() => void>();
let watchingWindows: Promise<unknown> | null = null;

function changed(): void {
  for (const listener of [...listeners]) listener();
}

function setRun(code: string, run: PreviewRun | undefined): void {
  if (run) runs.set(code, run);
  else runs.delete(code);
  changed();
}

function watchWindows(): void {
  // The user may close a preview window with its own close button.
  watchingWindows ??= onPreviewWindowClosed((id) => {
    for (const [code, run] of runs) if (run.windowId === id) setRun(code, undefined);
  }).catch((error) => {
    watchingWindows = null;
    console.error('[Preview] cannot follow preview windows', error);
  });
}

/** Starts the page `code`; `title` names the host window until the page names itself. */
export async function startPreview(code: string, title: string): Promise<void> {
  if (runs.has(code) || starting.has(code)) return;
  if (!isDesktopApp()) return setRun(code, { windowId: null });
  starting.add(code);
  try {
    watchWindows();
    await watchingWindows;
    const windowId = await openPreviewWindow({ html: code, title });
    setRun(code, { windowId });
  } finally {
    starting.delete(code);
  }
}

/** Stops the page `code`: its window closes and its process ends, or its frame goes. */
export async function stopPreview(code: string): Promise<void> {
  const run = runs.get(code);
  if (!run) return;
  setRun(code, undefined);
  if (run.windowId !== null) await closePreviewWindow(run.windowId);
}

/** The page again from the start, in a fresh window. */
export async function restartPreview(code: string, title: string): Promise<void> {
  await stopPreview(code);
  await startPreview(code, title);
}

/** Runs a start, stop or restart and tells the user when the host could not do it. */
export function settle(action: Promise<void>): void {
  action.catch((error: unknown) => {
    console.error('[Preview]', error);
    showToast(Locale.Export.Artifacts.OpenFailed);
  });
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The running preview of `code`, if the user started one. */
export function usePreviewRun(code: string): PreviewRun | undefined {
  return useSyncExternalStore(subscribe, () => runs.get(code));
}

/** Forgets every run without closing anything; for tests. */
export function resetPreviewRuns(): void {
  runs.clear();
  starting.clear();
  watchingWindows = null;
  changed();
}
