// Upstash limits the size of one request, so a large state is stored in pieces. Cuts fall
// just before a space byte, which never sits inside a multi-byte UTF-8 character, so every
// piece is valid text on its own.

export const CHUNK_LIMIT_BYTES = 1_000_000;

const SPACE = 0x20;

function cutPosition(bytes: Uint8Array, start: number): number {
  // Cutting at the very first byte would give an empty piece and never move on.
  const lastBefore = bytes.lastIndexOf(SPACE, start + CHUNK_LIMIT_BYTES + 1);
  if (lastBefore > start) return lastBefore;
  const firstAfter = bytes.indexOf(SPACE, start + CHUNK_LIMIT_BYTES + 1);
  return firstAfter === -1 ? bytes.length : firstAfter;
}

/** Cuts text into pieces of about a million UTF-8 bytes whose concatenation is the text. */
export function splitIntoChunks(text: string): string[] {
  const bytes = new TextEncoder().encode(text);
  const decoder = new TextDecoder();
  const chunks: string[] = [];
  let start = 0;
  while (bytes.length - start > CHUNK_LIMIT_BYTES) {
    const end = cutPosition(bytes, start);
    chunks.push(decoder.decode(bytes.subarray(start, end)));
    start = end;
  }
  // A text that fits, or the rest after the last cut; nothing when that cut took the rest.
  if (start < bytes.length || chunks.length === 0)
    chunks.push(decoder.decode(bytes.subarray(start)));
  return chunks;
}
