import { describe, expect, it } from 'vitest';
import { windowTitleFor } from './use-desktop-window';

describe('the window title', () => {
  it.each([
    ['/', 'Trip to Hue', 'Trip to Hue — KivoAPI Chat'],
    ['/chat', 'Trip to Hue', 'Trip to Hue — KivoAPI Chat'],
    ['/settings', 'Trip to Hue', 'KivoAPI Chat'],
    ['/new-chat', 'Trip to Hue', 'KivoAPI Chat'],
    ['/chat', undefined, 'KivoAPI Chat'],
  ])('on %s with topic %j is %j', (path, topic, title) => {
    expect(windowTitleFor(path, topic)).toBe(title);
  });
});
