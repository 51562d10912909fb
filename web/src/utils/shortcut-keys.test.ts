import { describe, expect, it } from 'vitest';
import { appShortcutFor, chatShortcutFor, type KeyPress } from './shortcut-keys';

function press(key: string, mods: Partial<KeyPress> = {}): KeyPress {
  return {
    key,
    code: '',
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    altKey: false,
    isComposing: false,
    keyCode: 0,
    ...mods,
  };
}
const ctrl = { ctrlKey: true };
const ctrlShift = { ctrlKey: true, shiftKey: true };
const idle = { inputEmpty: true, replying: false, dialogOpen: false };
const replying = { ...idle, replying: true };

describe('application shortcuts', () => {
  it.each([
    [press('n', ctrl), 'new-chat'],
    [press('N', { metaKey: true }), 'new-chat'],
    [press('k', ctrl), 'search'],
    [press('f', ctrl), 'search'],
    [press(',', ctrl), 'settings'],
    [press('/', ctrl), 'shortcut-sheet'],
    [press('?', { ctrlKey: true, code: 'Slash' }), 'shortcut-sheet'],
    [press('n'), undefined],
    [press('N', ctrlShift), undefined],
    [press('n', { ctrlKey: true, altKey: true }), undefined],
    [press('x', ctrl), undefined],
  ])('%j gives %s', (e, expected) => {
    expect(appShortcutFor(e)).toBe(expected);
  });
});

describe('chat screen shortcuts', () => {
  it.each([
    [press('O', ctrlShift), idle, 'new-session'],
    [press('Escape', { shiftKey: true }), idle, 'focus-input'],
    [press(':', { ...ctrlShift, code: 'Semicolon' }), idle, 'copy-last-code'],
    [press('C', ctrlShift), idle, 'copy-last-reply'],
    [press('Backspace', ctrlShift), idle, 'toggle-context'],
    [press('Escape'), replying, 'stop'],
    [press('Escape'), idle, undefined],
    [press('Escape'), { ...replying, inputEmpty: false }, undefined],
    [press('Escape'), { ...replying, dialogOpen: true }, undefined],
    [press('c', ctrl), replying, undefined],
  ])('%j while %j gives %s', (e, state, expected) => {
    expect(chatShortcutFor(e, state)).toBe(expected);
  });
});

describe('during input-method composition', () => {
  const composing = [{ isComposing: true }, { keyCode: 229 }];
  it.each([
    press('n', ctrl),
    press('k', ctrl),
    press(',', ctrl),
    press('/', ctrl),
    press('O', ctrlShift),
    press('C', ctrlShift),
    press('Backspace', ctrlShift),
    press('Escape', { shiftKey: true }),
    press('Escape'),
  ])('%j fires nothing', (e) => {
    for (const flags of composing) {
      expect(appShortcutFor({ ...e, ...flags })).toBeUndefined();
      expect(chatShortcutFor({ ...e, ...flags }, replying)).toBeUndefined();
    }
  });
});
