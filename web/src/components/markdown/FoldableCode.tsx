import { useContext, useEffect, useRef, useState, type ReactNode } from 'react';
import Locale from '../../locales';
import { InsidePreContext, useMarkdownSettings } from './markdown-settings';

export const FOLDED_HEIGHT = 400;

/** A code element; tall blocks are folded to 400 px until the user unfolds them for good. */
export function FoldableCode({ className, children }: { className?: string; children: ReactNode }) {
  const insidePre = useContext(InsidePreContext);
  const { codeFold } = useMarkdownSettings();
  const ref = useRef<HTMLElement>(null);
  const [folded, setFolded] = useState(true);
  const [tall, setTall] = useState(false);

  // Measured at the next frame: read in a layout effect, at every update of a streaming block,
  // the height forced a layout in the middle of the update, and the frame laid out again.
  useEffect(() => {
    const code = ref.current;
    if (!code || !insidePre) return;
    const frame = requestAnimationFrame(() => {
      setTall(code.scrollHeight > FOLDED_HEIGHT);
      code.scrollTop = code.scrollHeight;
    });
    return () => cancelAnimationFrame(frame);
  }, [children, insidePre]);

  if (!insidePre) return <code className={className}>{children}</code>;
  const limit = codeFold && folded;
  return (
    <>
      <code
        ref={ref}
        className={className}
        style={limit ? { maxHeight: FOLDED_HEIGHT, overflowY: 'hidden' } : undefined}
      >
        {children}
      </code>
      {limit && tall && (
        <button className="show-hide-button collapsed" onClick={() => setFolded(false)}>
          {Locale.NewChat.More}
        </button>
      )}
    </>
  );
}
