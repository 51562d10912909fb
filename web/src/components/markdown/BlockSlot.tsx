import { memo, useEffect, useRef, useState, type ComponentType } from 'react';
import { blockVisibility, estimatedBlockHeight, selectionTouches } from './block-window';

interface BlockProps {
  text: string;
  growing?: boolean;
}

interface Props extends BlockProps {
  index: number;
  /** Whether the block belongs to a message long enough to keep only what is near the view. */
  windowed: boolean;
  /** Draws the block's Markdown. */
  Block: ComponentType<BlockProps>;
  /** Drawn before the list has said whether the block is near the view. */
  initiallyShown: boolean;
  onShownChange(index: number, shown: boolean): void;
}

/**
 * One block of a message: its Markdown, or, in a long message and away from the visible part
 * of the list, an empty box of its last height (the list keeps the view in place when a box
 * above it turns out taller or shorter once drawn). A message that grows long while it streams
 * keeps its blocks' elements: only whether they are watched changes.
 */
export const BlockSlot = memo(function BlockSlot({
  index,
  windowed,
  text,
  growing,
  Block,
  initiallyShown,
  onShownChange,
}: Props) {
  const ref = useRef<HTMLDivElement>(null);
  const latestText = useRef(text);
  latestText.current = text;
  const [shown, setShown] = useState(initiallyShown || !windowed);
  // The height the block had when it was last drawn, for the text it had then.
  const drawn = useRef<{ text: string; height: number } | undefined>(undefined);

  useEffect(() => {
    if (!windowed) return;
    const element = ref.current;
    const visibility = element ? blockVisibility(element) : undefined;
    if (!element || !visibility) {
      setShown(true);
      return;
    }
    return visibility.watch(element, (entry) => {
      if (entry.isIntersecting) {
        setShown(true);
      } else if (!selectionTouches(element)) {
        drawn.current = { text: latestText.current, height: entry.boundingClientRect.height };
        setShown(false);
      }
    });
  }, [windowed]);

  useEffect(() => {
    if (windowed) onShownChange(index, shown);
  }, [windowed, index, shown, onShownChange]);

  if (shown || !windowed) {
    return (
      <div className={windowed ? 'md-block md-block-windowed' : 'md-block'} ref={ref}>
        <Block text={text} growing={growing} />
      </div>
    );
  }
  const height =
    (drawn.current?.text === text && drawn.current.height) || estimatedBlockHeight(text);
  return <div className="md-block md-block-windowed" ref={ref} style={{ height }} />;
});
