import { memo, useState } from 'react';
import Locale from '../../locales';

/**
 * From this many characters a message is shown as plain text until the user asks for its
 * Markdown: parsing, highlighting and laying out a text of several hundred kilobytes keeps the
 * page busy for seconds (and a whole chat would do it again at each start), while the longest
 * ordinary answers stay well below it.
 */
export const PLAIN_TEXT_FROM = 100_000;

/** How much of such a message is shown until the user asks for all of it. */
export const PLAIN_TEXT_SHOWN = 100_000;

// About the text a block can lay out again in a few milliseconds.
const CHUNK = 16_384;

/**
 * Cuts a text into pieces of about CHUNK characters, at a line break when one comes soon
 * after, so that a streamed answer only changes its last pieces: those before it keep their
 * text, and neither React nor the layout touches them again. The line break a cut falls on
 * is dropped, since the next piece starts on a line of its own.
 */
export function plainTextChunks(text: string): string[] {
  const chunks: string[] = [];
  let start = 0;
  while (text.length - start > CHUNK) {
    const target = start + CHUNK;
    // Looked for in the next stretch only: a search to the text's end for every piece would
    // make a text without line breaks cost the square of its length.
    const lineBreak = text.slice(target, target + CHUNK).indexOf('\n');
    if (lineBreak >= 0) {
      chunks.push(text.slice(start, target + lineBreak));
      start = target + lineBreak + 1;
    } else {
      chunks.push(text.slice(start, target));
      start = target;
    }
  }
  chunks.push(text.slice(start));
  return chunks;
}

const Chunk = memo(function Chunk({ text }: { text: string }) {
  return <div className="long-text-chunk">{text}</div>;
});

/**
 * A very long message as plain text: its beginning, with the actions that show all of it or
 * render its Markdown. Laying out megabytes even of plain text keeps the page busy for seconds,
 * so that cost is paid only when the user asks for it.
 */
export function LongText({ content, onRender }: { content: string; onRender: () => void }) {
  const [whole, setWhole] = useState(false);
  const shown = whole ? content : content.slice(0, PLAIN_TEXT_SHOWN);
  return (
    <div className="long-text" dir="auto">
      <div className="long-text-notice">
        <span>{Locale.Chat.LongText.Notice(content.length, shown.length)}</span>
        {shown.length < content.length && (
          <button type="button" className="long-text-whole" onClick={() => setWhole(true)}>
            {Locale.Chat.LongText.ShowAll}
          </button>
        )}
        <button type="button" className="long-text-render" onClick={onRender}>
          {Locale.Chat.LongText.Render}
        </button>
      </div>
      {plainTextChunks(shown).map((chunk, index) => (
        <Chunk key={index} text={chunk} />
      ))}
    </div>
  );
}
