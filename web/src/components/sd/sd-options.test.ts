import { describe, expect, it } from 'vitest';
import { readSeed } from './sd-options';

describe('readSeed', () => {
  it.each([
    ['0', 0],
    [' 42 ', 42],
    ['4294967294', 4294967294],
    ['4294967295', undefined],
    ['-1', undefined],
    ['1.5', undefined],
    ['', undefined],
  ])('%j is %s', (text, seed) => expect(readSeed(text)).toBe(seed));
});
