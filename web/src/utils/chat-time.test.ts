import { describe, expect, it } from 'vitest';
import { formatChatTime } from './chat-time';

describe('formatChatTime', () => {
  const now = new Date(2026, 4, 14, 15, 30);
  it.each([
    ['today', new Date(2026, 4, 14, 9, 5).getTime(), '09:05'],
    ['yesterday', new Date(2026, 4, 13, 23, 59).getTime(), '13/05'],
    ['same day last year', new Date(2025, 4, 14, 9, 5).getTime(), '14/05/2025'],
    ['invalid date', Number.NaN, ''],
  ])('%s', (_name, timestamp, text) => {
    expect(formatChatTime(timestamp, now)).toBe(text);
  });
});
