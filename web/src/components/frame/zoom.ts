import { create } from 'zustand';
import { ZOOM_AUTO_KEY, ZOOM_LEVEL_KEY } from '../../constants';
import {
  applyZoomAction,
  clampZoom,
  firstRunZoom,
  parseZoomLevel,
  zoomActionForKey,
  zoomActionForWheel,
  ZOOM_DEFAULT,
  type ZoomAction,
} from '../../utils/zoom';

export const ZOOM_CHANGE_EVENT = 'kivoapi:zoom-change';

// Storage failures must never break the interface: the level then simply stays 1.
function readItem(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeItem(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Ignored on purpose.
  }
}

export const useZoom = create<{ zoom: number }>(() => ({
  zoom: parseZoomLevel(readItem(ZOOM_LEVEL_KEY)),
}));

export function setZoomLevel(level: number): void {
  const zoom = clampZoom(level);
  const root = document.documentElement;
  root.style.setProperty('zoom', String(zoom));
  root.style.setProperty('--app-zoom', String(zoom));
  writeItem(ZOOM_LEVEL_KEY, String(zoom));
  useZoom.setState({ zoom });
  window.dispatchEvent(new CustomEvent(ZOOM_CHANGE_EVENT, { detail: { level: zoom } }));
}

function runZoomAction(action: ZoomAction): void {
  setZoomLevel(applyZoomAction(useZoom.getState().zoom, action));
}

export const zoomIn = () => runZoomAction('in');
export const zoomOut = () => runZoomAction('out');
export const zoomReset = () => runZoomAction('reset');

function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.isContentEditable;
}

/** The level at start: the stored one, or once per installation a larger one on big monitors. */
function initialZoom(): number {
  const stored = readItem(ZOOM_LEVEL_KEY);
  if (stored === null && readItem(ZOOM_AUTO_KEY) !== '1') {
    const ratio = window.devicePixelRatio || 1;
    const level = firstRunZoom({
      width: window.screen.width * ratio,
      height: window.screen.height * ratio,
      scaleFactor: ratio,
      devicePixelRatio: ratio,
    });
    writeItem(ZOOM_AUTO_KEY, '1');
    if (level !== null) return level;
  }
  return stored === null ? ZOOM_DEFAULT : parseZoomLevel(stored);
}

/** Applies the start level and installs the zoom keys and Ctrl+wheel; returns the uninstaller. */
export function installZoom(): () => void {
  const level = initialZoom();
  if (readItem(ZOOM_LEVEL_KEY) !== null || level !== ZOOM_DEFAULT) setZoomLevel(level);
  else document.documentElement.style.setProperty('--app-zoom', '1');

  const onKey = (event: KeyboardEvent) => {
    const action = zoomActionForKey(event, isTextField(event.target));
    if (!action) return;
    event.preventDefault();
    runZoomAction(action);
  };
  const onWheel = (event: WheelEvent) => {
    if (!event.ctrlKey && !event.metaKey) return;
    event.preventDefault();
    runZoomAction(zoomActionForWheel(event.deltaY));
  };
  window.addEventListener('keydown', onKey);
  window.addEventListener('wheel', onWheel, { passive: false });
  return () => {
    window.removeEventListener('keydown', onKey);
    window.removeEventListener('wheel', onWheel);
  };
}
