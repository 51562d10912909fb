import { describe, expect, it } from 'vitest';
import { searchSessions } from './search-chat';

const session = (id: string, topic: string, ...texts: unknown[]) => ({
  id,
  topic,
  messages: texts.map((content) => ({ content })),
});

describe('searchSessions', () => {
  it('gives one snippet per overlapping occurrence', () => {
    const [result] = searchSessions([session('s', 'T', 'aaa')], 'A');
    expect(result.snippet).toBe('aaa... aaa... aaa');
  });

  it('cuts 35 characters each side and orders by snippet length', () => {
    const long = 'x'.repeat(50) + 'needle' + 'y'.repeat(50);
    const results = searchSessions(
      [
        session('short', 'Short', 'a needle'),
        session('none', 'None', 'hay', [{ type: 'text', text: 'needle' }]),
        session('long', 'Long', long),
      ],
      'Needle',
    );
    expect(results.map((r) => r.sessionId)).toEqual(['long', 'short']);
    expect(results[0].snippet).toBe('x'.repeat(35) + 'needle' + 'y'.repeat(35));
    expect(results[1].sessionIndex).toBe(0);
  });

  it('finds nothing for an empty query', () => {
    expect(searchSessions([session('s', 'T', 'text')], '')).toEqual([]);
  });
});
