import { describe, expect, it, vi } from 'vitest';
import { asJsonBlock } from './json-block';
import { mergeToolCallDeltas, parseToolArguments, type ToolCall } from './tool-calls';

describe('mergeToolCallDeltas', () => {
  it('merges fragments by id, else by index, and fills missing fields once', () => {
    const pending: ToolCall[] = [];
    mergeToolCallDeltas(pending, [
      { index: 0, id: 'a', type: 'function', function: { name: 'f', arguments: '{"x"' } },
    ]);
    mergeToolCallDeltas(pending, [{ index: 0, function: { arguments: ':1}', name: 'ignored' } }]);
    mergeToolCallDeltas(pending, [{ id: 'a', function: { arguments: ' ' } }]);
    expect(pending).toEqual([
      { id: 'a', index: 0, type: 'function', function: { name: 'f', arguments: '{"x":1} ' } },
    ]);
  });

  it('starts a new call when ids differ at the same index', () => {
    const pending: ToolCall[] = [];
    mergeToolCallDeltas(pending, [{ index: 0, id: 'a', function: { name: 'f' } }]);
    mergeToolCallDeltas(pending, [{ index: 0, id: 'b', function: { name: 'g' } }]);
    expect(pending.map((c) => [c.id, c.function.name])).toEqual([
      ['a', 'f'],
      ['b', 'g'],
    ]);
  });

  it('numbers fragments without id and index from the pending count and their position', () => {
    const pending: ToolCall[] = [];
    mergeToolCallDeltas(pending, [
      { function: { name: 'f', arguments: 7 } },
      'junk',
      { function: {} },
    ]);
    expect(pending.map((c) => [c.id, c.index, c.function.arguments])).toEqual([
      ['call_0_0', 0, ''],
      ['call_3_1', 3, ''],
    ]);
  });
});

describe('parseToolArguments', () => {
  it.each([
    ['nothing', undefined, true, {}],
    ['an object', { a: 1 }, true, { a: 1 }],
    ['blank text', '   ', true, {}],
    ['JSON text', '{"a":[1,2]}', true, { a: [1, 2] }],
    ['an object followed by chatter', 'Sure: {"a":"}"} hope this helps', true, { a: '}' }],
    ['an object cut eight levels deep', '{"a":[[[[[[[1', true, { a: [[[[[[[1]]]]]]] }],
    ['an object cut four levels deep', '{"a":{"b":[1,{"c":2', false, {}],
    ['no object at all', 'not json', false, {}],
  ])('%s', (_name, raw, ok, value) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(parseToolArguments(raw)).toEqual({ ok, value });
    if (!ok) {
      expect(warn.mock.calls[0][0]).toBe('[KivoAPI] Khong parse duoc arguments cua tool call:');
    }
    warn.mockRestore();
  });
});

describe('asJsonBlock', () => {
  it.each([
    [{ error: true, message: 'x' }, '```json\n{\n  "error": true,\n  "message": "x"\n}\n```'],
    ['plain', '```json\nplain\n```'],
    ['```json\nalready\n```', '```json\nalready\n```'],
    [new Error('gone'), '```json\nError: gone\n```'],
  ])('formats %j', (value, expected) => {
    expect(asJsonBlock(value)).toBe(expected);
  });
});
