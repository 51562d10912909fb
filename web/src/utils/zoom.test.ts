import { describe, expect, it } from 'vitest';
import {
  applyZoomAction,
  firstRunZoom,
  parseZoomLevel,
  zoomActionForKey,
  zoomActionForWheel,
} from './zoom';

describe('zoom level', () => {
  it.each([
    [null, 1],
    ['abc', 1],
    ['', 1],
    ['3', 2.5],
    ['0.1', 0.5],
    ['1.3', 1.3],
  ])('reads stored %j as %d', (stored, level) => {
    expect(parseZoomLevel(stored)).toBe(level);
  });

  it('steps by a tenth without drifting and stops at the bounds', () => {
    let level = 1;
    for (let i = 0; i < 3; i++) level = applyZoomAction(level, 'in');
    expect(level).toBe(1.3);
    expect(applyZoomAction(2.5, 'in')).toBe(2.5);
    expect(applyZoomAction(0.5, 'out')).toBe(0.5);
    expect(applyZoomAction(1.7, 'reset')).toBe(1);
  });

  it('maps keys, refusing all but reset inside text fields', () => {
    const key = (k: string, extra: object = {}) => ({
      key: k,
      ctrlKey: true,
      metaKey: false,
      ...extra,
    });
    expect(zoomActionForKey(key('='), false)).toBe('in');
    expect(zoomActionForKey(key('Add'), false)).toBe('in');
    expect(zoomActionForKey(key('_'), false)).toBe('out');
    expect(zoomActionForKey(key('x', { code: 'Digit0' }), true)).toBe('reset');
    expect(zoomActionForKey(key('+'), true)).toBeNull();
    expect(zoomActionForKey(key('0', { isComposing: true }), true)).toBeNull();
    expect(zoomActionForKey(key('=', { keyCode: 229 }), false)).toBeNull();
    expect(zoomActionForKey({ key: '+', ctrlKey: false, metaKey: false }, false)).toBeNull();
    expect(zoomActionForKey({ key: '-', ctrlKey: false, metaKey: true }, false)).toBe('out');
    expect(zoomActionForWheel(120)).toBe('out');
    expect(zoomActionForWheel(-3)).toBe('in');
  });

  it.each([
    [{ width: 2560, height: 1440, scaleFactor: 1, devicePixelRatio: 1 }, null],
    [{ width: 2600, height: 1440, scaleFactor: 1, devicePixelRatio: 1 }, 1.25],
    [{ width: 1920, height: 1700, scaleFactor: 1.25, devicePixelRatio: 1.25 }, 1.25],
    [{ width: 3840, height: 2160, scaleFactor: 1.5, devicePixelRatio: 1 }, null],
    [{ width: 3840, height: 2160, scaleFactor: 1, devicePixelRatio: 1.4 }, null],
  ])('first run on %j chooses %j', (screen, level) => {
    expect(firstRunZoom(screen)).toBe(level);
  });
});
