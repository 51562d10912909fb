export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 2.5;
export const ZOOM_DEFAULT = 1;
export const ZOOM_STEP = 0.1;
export const ZOOM_FIRST_RUN_LARGE = 1.25;

export function clampZoom(level: number): number {
  if (!Number.isFinite(level)) return ZOOM_DEFAULT;
  // One decimal step at a time would otherwise drift (1.1 + 0.1 = 1.2000000000000002).
  const rounded = Math.round(level * 100) / 100;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, rounded));
}

/** Reads a stored level; anything unreadable is the default. */
export function parseZoomLevel(stored: string | null | undefined): number {
  if (stored === null || stored === undefined || stored.trim() === '') return ZOOM_DEFAULT;
  const value = Number(stored);
  return Number.isFinite(value) ? clampZoom(value) : ZOOM_DEFAULT;
}

export interface ScreenFacts {
  width: number;
  height: number;
  scaleFactor: number;
  devicePixelRatio: number;
}

/** The first-run level: large physical monitors at low scaling get a bigger interface. */
export function firstRunZoom(screen: ScreenFacts): number | null {
  const large = screen.width >= 2600 || screen.height >= 1700;
  const lowScale = screen.scaleFactor < 1.4 && screen.devicePixelRatio < 1.4;
  return large && lowScale ? ZOOM_FIRST_RUN_LARGE : null;
}

export type ZoomAction = 'in' | 'out' | 'reset';

export interface ZoomKey {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  isComposing?: boolean;
  keyCode?: number;
}

/** The zoom action of a key press; `inTextField` blocks all but reset. */
export function zoomActionForKey(event: ZoomKey, inTextField: boolean): ZoomAction | null {
  // A key that belongs to a word an input method is composing is no shortcut.
  if (event.isComposing || event.keyCode === 229) return null;
  if (!event.ctrlKey && !event.metaKey) return null;
  if (event.key === '0' || event.code === 'Digit0') return 'reset';
  if (inTextField) return null;
  if (['+', '=', 'Add'].includes(event.key)) return 'in';
  if (['-', '_', 'Subtract'].includes(event.key)) return 'out';
  return null;
}

export function zoomActionForWheel(deltaY: number): ZoomAction {
  return deltaY > 0 ? 'out' : 'in';
}

export function applyZoomAction(level: number, action: ZoomAction): number {
  if (action === 'reset') return ZOOM_DEFAULT;
  return clampZoom(level + (action === 'in' ? ZOOM_STEP : -ZOOM_STEP));
}
