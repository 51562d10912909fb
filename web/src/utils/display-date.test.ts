import { describe, expect, it } from 'vitest';
import { displayDate } from './display-date';

describe('displayDate', () => {
  // Written by a platform in en-US: month first, twelve-hour clock.
  const stored = new Date(2026, 11, 4, 21, 5, 9).toLocaleString('en-US');

  it.each([
    ['vi-VN', /^21:05:09,? 4\/12\/2026$/],
    ['en-US', /^12\/4\/2026, 9:05:09\sPM$/],
  ])('shows an en-US date in the %s form', (tag, expected) => {
    expect(displayDate(stored, tag)).toMatch(expected);
  });

  it.each(['', 'yesterday', '4/12/2026 21:05:09 SA'])(
    'leaves %j, which it cannot read, as stored',
    (text) => {
      expect(displayDate(text, 'vi-VN')).toBe(text);
    },
  );
});
