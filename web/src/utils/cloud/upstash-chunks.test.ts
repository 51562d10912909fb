import { describe, expect, it } from 'vitest';
import { CHUNK_LIMIT_BYTES, splitIntoChunks } from './upstash-chunks';

const encoder = new TextEncoder();
const byteLength = (text: string) => encoder.encode(text).length;

function expectExactJoin(text: string, chunks: string[]) {
  const expected = encoder.encode(text);
  const pieces = chunks.map((chunk) => encoder.encode(chunk));
  const joined = new Uint8Array(expected.length);
  let offset = 0;
  for (const piece of pieces) {
    expect(offset + piece.length).toBeLessThanOrEqual(expected.length);
    joined.set(piece, offset);
    offset += piece.length;
  }
  expect(offset).toBe(expected.length);
  expect(joined.every((byte, i) => byte === expected[i])).toBe(true);
}

describe('cutting the state into Upstash chunks', () => {
  it('cuts a 2.5-million-byte text with spaces into three chunks that join back byte for byte', () => {
    const text = 'lorem ipsum dolor '.repeat(Math.ceil(2_500_000 / 18)).slice(0, 2_500_000);
    const chunks = splitIntoChunks(text);

    expect(chunks).toHaveLength(3);
    expectExactJoin(text, chunks);
    for (const chunk of chunks)
      expect(byteLength(chunk)).toBeLessThanOrEqual(CHUNK_LIMIT_BYTES + 1);
    // The space at a cut starts the next chunk.
    expect(chunks[1].startsWith(' ')).toBe(true);
    expect(chunks[2].startsWith(' ')).toBe(true);
  });

  it('keeps a text without spaces whole', () => {
    const text = 'x'.repeat(2_200_000);
    const chunks = splitIntoChunks(text);
    expect(chunks).toHaveLength(1);
    expect(chunks[0] === text).toBe(true);
  });

  it('keeps a text that fits in one chunk whole, spaces and all', () => {
    expect(splitIntoChunks('a b c ')).toEqual(['a b c ']);
    expect(splitIntoChunks('')).toEqual(['']);
  });

  it('cuts before a space when multi-byte characters surround the limit', () => {
    // Three-byte characters straddle byte 1,000,000; the space sits just before the limit.
    const head = 'ệ'.repeat(333_330); // 999,990 bytes
    const text = `${head} ${'ệ'.repeat(10)} ${'ệ'.repeat(400_000)}`;
    const chunks = splitIntoChunks(text);

    expect(chunks.map(byteLength)).toEqual([999_990, 31, 1_200_001]);
    expect(chunks.some((chunk) => chunk.includes('\uFFFD'))).toBe(false);
    expectExactJoin(text, chunks);
  });

  it('cuts at the first space after the limit when there is none before it', () => {
    const text = `${'ü'.repeat(600_000)} tail`; // the only space at byte 1,200,000
    const chunks = splitIntoChunks(text);

    expect(chunks.map(byteLength)).toEqual([1_200_000, 5]);
    expect(chunks[1]).toBe(' tail');
  });

  it('moves on when the only early space starts the remaining bytes', () => {
    const text = `${'a'.repeat(900_000)} ${'b'.repeat(1_000_050)} ${'c'.repeat(10)} ${'d'.repeat(1_000_000)}`;
    const chunks = splitIntoChunks(text);

    expect(chunks.map(byteLength)).toEqual([900_000, 1_000_051, 11, 1_000_001]);
    expect(chunks.join('') === text).toBe(true);
  });
});
