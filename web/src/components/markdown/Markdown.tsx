import type { Components } from 'hast-util-to-jsx-runtime';
import { memo, useCallback, useMemo, useRef, useState, type MouseEventHandler } from 'react';
import { prepareMarkdown, splitTopLevelBlocks } from '../../utils/markdown-text';
import { Spinner } from '../ui/Spinner';
import { FoldableCode } from './FoldableCode';
import { LongText, PLAIN_TEXT_FROM } from './LongText';
import { WINDOWED_FROM_BLOCKS } from './block-window';
import { markdownRenderer } from './markdown-render';
import { linkKind } from './media-links';
import { PreCode } from './PreCode';
import { BlockSlot } from './BlockSlot';

const components: Partial<Components> = {
  pre: ({ children }) => <PreCode>{children}</PreCode>,
  code: ({ className, children }) => <FoldableCode className={className}>{children}</FoldableCode>,
  p: ({ children }) => <p dir="auto">{children}</p>,
  a: ({ href = '', target, children }) => {
    switch (linkKind(href)) {
      case 'audio':
        return (
          <figure>
            <audio controls src={href} />
          </figure>
        );
      case 'video':
        return (
          <video controls width="99.9%">
            <source src={href} />
          </video>
        );
      case 'in-app':
        return <a href={href}>{children}</a>;
      default:
        return (
          <a href={href} target={target ?? '_blank'} rel="noreferrer">
            {children}
          </a>
        );
    }
  },
};

// The list draws at most 45 messages of a chat, so this holds what several chats show (an
// ordinary answer is a few hundred nodes, a long one of code and math some 15,000), for about
// 30 MB of script heap at most.
const renderBlock = markdownRenderer(components, { maxChars: 300_000, maxNodes: 60_000 });

const MarkdownBlock = memo(function MarkdownBlock({
  text,
  growing,
}: {
  text: string;
  growing?: boolean;
}) {
  return renderBlock(text, !growing);
});

// Reference-style link definitions and footnotes may be used in another block than their own.
const CROSS_BLOCK_DEFINITION = /^ {0,3}\[[^\]\n]+\]:/m;

/**
 * The rendered Markdown of a text, block by block: when the text grows (a streaming answer)
 * only its growing last block is parsed again, and finished blocks keep their rendering, so
 * the cost of an update does not grow with the answer, and the answer's end does not render
 * it all again. A text with link definitions or footnotes is rendered whole, since those may
 * span blocks (while streaming, blocks still win: it is rendered whole once finished). A very
 * long text is shown as plain text until the user asks for its Markdown.
 */
export const MarkdownContent = memo(function MarkdownContent({
  content,
  streaming,
}: {
  content: string;
  streaming?: boolean;
}) {
  const [asMarkdown, setAsMarkdown] = useState(false);
  if (content.length >= PLAIN_TEXT_FROM && !asMarkdown) {
    return <LongText content={content} onRender={() => setAsMarkdown(true)} />;
  }
  return <MarkdownBlocks content={content} streaming={streaming} />;
});

function MarkdownBlocks({ content, streaming }: { content: string; streaming?: boolean }) {
  const text = useMemo(() => prepareMarkdown(content), [content]);
  if (!streaming && CROSS_BLOCK_DEFINITION.test(text)) return <MarkdownBlock text={text} />;
  return <BlockList blocks={splitTopLevelBlocks(text)} streaming={streaming} />;
}

function BlockList({ blocks, streaming }: { blocks: string[]; streaming?: boolean }) {
  // A streaming answer is watched from its first block: one that turned windowed when it
  // reached the threshold laid out and watched all its blocks in one frame, the longest of
  // the stream (65-85 ms, over 180 with a long history).
  const windowed = streaming || blocks.length >= WINDOWED_FROM_BLOCKS;
  // Whether each block of a long message is drawn, as it last said. Read only for a block's
  // first render, so its changes need no render of their own.
  const drawn = useRef<boolean[]>([]);
  const onShownChange = useCallback((index: number, shown: boolean) => {
    drawn.current[index] = shown;
  }, []);
  // Opened, a chat shows the end of its last message. A block an answer adds while it streams
  // starts as the one before it: below a view that stays where the user reads, it is never
  // drawn. Anything else the list reports within a frame.
  const drawnFirst = (index: number) =>
    streaming ? (drawn.current[index - 1] ?? true) : index < 8 || index >= blocks.length - 16;
  return (
    <>
      {/* eslint-disable-next-line react-hooks/refs -- see `drawn` */}
      {blocks.map((block, index) => (
        <BlockSlot
          key={index}
          index={index}
          windowed={windowed}
          Block={MarkdownBlock}
          text={block}
          growing={streaming && index === blocks.length - 1}
          initiallyShown={drawnFirst(index)}
          onShownChange={onShownChange}
        />
      ))}
    </>
  );
}

interface MarkdownProps {
  content: string;
  loading?: boolean;
  streaming?: boolean;
  fontSize?: number;
  fontFamily?: string;
  onContextMenu?: MouseEventHandler<HTMLDivElement>;
  onDoubleClickCapture?: MouseEventHandler<HTMLDivElement>;
}

export function Markdown({
  content,
  loading,
  streaming,
  fontSize = 14,
  fontFamily = 'inherit',
  onContextMenu,
  onDoubleClickCapture,
}: MarkdownProps) {
  return (
    <div
      className="markdown-body"
      style={{ fontSize: `${fontSize}px`, fontFamily: fontFamily || 'inherit' }}
      dir="auto"
      onContextMenu={onContextMenu}
      onDoubleClickCapture={onDoubleClickCapture}
    >
      {loading ? <Spinner /> : <MarkdownContent content={content} streaming={streaming} />}
    </div>
  );
}
