import { memo, useEffect, useRef, useState, type ComponentType } from 'react';
import { blockVisibility, estimatedBlockHeight, selectionTouches } from './block-window';

interface BlockProps {
  text: string;
  growing?: boolean;
}

interface Props extends BlockProps {
  /** Draws the block's Markdown. */
  Block: ComponentType<BlockProps>;
  /** Drawn before the list has said whether the block is near the view. */
  initiallyShown: boolean;
}

/**
 * One block of a long message: its Markdown while it is near the visible part of the list,
 * an empty box of its last height otherwise (the list keeps the view in place when a box above
 * it turns out taller or shorter once drawn).
 */
export const WindowedBlock = memo(function WindowedBlock({
  text,
  growing,
  Block,
  initiallyShown,
}: Props) {
  const ref = useRef<HTMLDivElement>(null);
  const latestText = useRef(text);
  latestText.current = text;
  const [shown, setShown] = useState(initiallyShown);
  // The height the block had when it was last drawn, for the text it had then.
  const drawn = useRef<{ text: string; height: number } | undefined>(undefined);

  useEffect(() => {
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
  }, []);

  if (shown) {
    return (
      <div className="md-block md-block-windowed" ref={ref}>
        <Block text={text} growing={growing} />
      </div>
    );
  }
  const height =
    (drawn.current?.text === text && drawn.current.height) || estimatedBlockHeight(text);
  return <div className="md-block md-block-windowed" ref={ref} style={{ height }} />;
});
