import { describe, expect, it } from 'vitest';
import { CompositionGuard, matchesSubmitKey, type KeyFacts } from './submit-key';

const enter = (extra: Partial<KeyFacts> = {}): KeyFacts => ({
  key: 'Enter',
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  metaKey: false,
  timeStamp: 1000,
  ...extra,
});

describe('submit keys', () => {
  it.each([
    ['Enter', enter(), true],
    ['Enter', enter({ shiftKey: true }), false],
    ['Ctrl + Enter', enter(), false],
    ['Ctrl + Enter', enter({ ctrlKey: true }), true],
    ['Shift + Enter', enter({ shiftKey: true }), true],
    ['Alt + Enter', enter({ altKey: true }), true],
    ['Meta + Enter', enter({ ctrlKey: true }), false],
    ['Enter', enter({ key: 'a' }), false],
  ] as const)('%s with %j sends: %s', (submitKey, event, sends) => {
    expect(matchesSubmitKey(event, submitKey)).toBe(sends);
  });
});

describe('CompositionGuard', () => {
  it('treats flagged and 229 key presses as composing', () => {
    const guard = new CompositionGuard();
    expect(guard.isComposing(enter({ isComposing: true }))).toBe(true);
    expect(guard.isComposing(enter({ keyCode: 229 }))).toBe(true);
    expect(guard.isComposing(enter())).toBe(false);
  });

  it('holds the Enter while composing and the one right after composition end', () => {
    const guard = new CompositionGuard();
    guard.start();
    expect(guard.isComposing(enter({ timeStamp: 10 }))).toBe(true);
    guard.end(20);
    // The Enter that committed the word arrives after compositionend, unflagged.
    expect(guard.isComposing(enter({ timeStamp: 25 }))).toBe(true);
    // The next Enter is a real one.
    expect(guard.isComposing(enter({ timeStamp: 30 }))).toBe(false);
  });

  it('lets a later Enter through after a finished composition', () => {
    const guard = new CompositionGuard();
    guard.start();
    guard.end(20);
    expect(guard.isComposing(enter({ timeStamp: 2000 }))).toBe(false);
  });
});
