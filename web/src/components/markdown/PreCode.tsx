import { useEffect, useRef, useState, type ReactNode } from 'react';
import Locale from '../../locales';
import { copyToClipboard } from './clipboard';
import { HtmlArtifact } from './HtmlArtifact';
import { InsidePreContext, useMarkdownSettings } from './markdown-settings';
import { Mermaid } from './Mermaid';

export const WRAPPED_LANGUAGES = ['', 'md', 'markdown', 'text', 'txt', 'plaintext', 'tex', 'latex'];
export const DETECTION_DELAY_MS = 600;

function languageOf(code: Element): string {
  const match = /(?:^|\s)language-(\S+)/.exec(code.className);
  return match ? match[1] : '';
}

/** What a finished block shows below itself: a diagram, or a page the user may run. */
export function detectBlockContent(pre: HTMLElement): { mermaid: string; html: string } {
  const mermaid = pre.querySelector('code.language-mermaid');
  if (mermaid) return { mermaid: mermaid.textContent ?? '', html: '' };
  const html = pre.querySelector('code.language-html');
  if (html) return { mermaid: '', html: html.textContent ?? '' };
  const first = pre.querySelector('code')?.textContent ?? '';
  const isPage = ['<!DOCTYPE', '<svg', '<?xml'].some((start) => first.startsWith(start));
  return { mermaid: '', html: isPage ? first : '' };
}

/** A fenced block with its copy button, and the diagram or preview its code asks for. */
export function PreCode({ children }: { children: ReactNode }) {
  const ref = useRef<HTMLPreElement>(null);
  const { artifacts } = useMarkdownSettings();
  const [detected, setDetected] = useState({ mermaid: '', html: '' });

  // Detected once the block has stopped changing: a block still streaming would otherwise
  // draw a diagram or page from half its code.
  useEffect(() => {
    const pre = ref.current;
    if (!pre) return;
    pre.querySelectorAll('code').forEach((code) => {
      if (WRAPPED_LANGUAGES.includes(languageOf(code))) code.style.whiteSpace = 'pre-wrap';
    });
    const timer = setTimeout(() => {
      if (ref.current) setDetected(detectBlockContent(ref.current));
    }, DETECTION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [children]);

  return (
    <>
      <pre ref={ref}>
        <button
          className="copy-code-button"
          onClick={() =>
            void copyToClipboard(ref.current?.querySelector('code')?.textContent ?? '')
          }
        >
          {Locale.Chat.Actions.Copy}
        </button>
        <InsidePreContext.Provider value={true}>{children}</InsidePreContext.Provider>
      </pre>
      {detected.mermaid && <Mermaid code={detected.mermaid} />}
      {detected.html && artifacts && <HtmlArtifact code={detected.html} />}
    </>
  );
}
