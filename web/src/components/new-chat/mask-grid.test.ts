import { describe, expect, it } from 'vitest';
import { buildMaskGrid, maskGridSize } from './mask-grid';

describe('maskGridSize', () => {
  it.each([
    [1200, 800, 10, 10], // 480 / 50 rounded up
    [1201, 800, 11, 10],
    [600, 500, 5, 6],
    [0, 0, 0, 0],
  ])('%i×%i gives %i columns and %i rows', (width, height, columns, rows) => {
    expect(maskGridSize(width, height)).toEqual({ columns, rows });
  });
});

describe('buildMaskGrid', () => {
  it('fills the inner cells in order across rows, wrapping round, with random ends', () => {
    const picks = [0.99, 0, 0.5, 0.25];
    let call = 0;
    const random = () => picks[call++ % picks.length];
    const grid = buildMaskGrid(['a', 'b', 'c', 'd', 'e'], 5, 3, random);
    expect(grid).toEqual([
      ['e', 'a', 'b', 'c', 'a'],
      ['c', 'd', 'e', 'a', 'b'],
      ['e', 'b', 'c', 'd', 'a'],
    ]);
  });

  it.each([
    ['no masks', [], 4, 2, []],
    ['one column', ['a', 'b'], 1, 2, [['b'], ['b']]],
    ['two columns', ['a', 'b'], 2, 1, [['b', 'b']]],
  ])('handles %s', (_case, masks, columns, rows, expected) => {
    expect(buildMaskGrid(masks, columns, rows, () => 0.9)).toEqual(expected);
  });
});
