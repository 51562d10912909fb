import { useEffect, useRef, useState, type ReactNode } from 'react';
import Locale from '../../locales';
import { copyToClipboard } from './clipboard';
import { codeFileName } from './code-file-name';
import { HtmlArtifact } from './HtmlArtifact';
import { InsidePreContext, useMarkdownSettings } from './markdown-settings';
import { Mermaid } from './Mermaid';
import { saveTextFile } from './save-file';
import styles from './code-tools.module.css';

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
  // Unset until the user chooses: then the language decides.
  const [wrapChoice, setWrapChoice] = useState<boolean | undefined>(undefined);
  // A drawn diagram stands for its code, which stays one click away.
  const [diagramDrawn, setDiagramDrawn] = useState(false);
  const [sourceShown, setSourceShown] = useState(true);

  const firstCode = () => ref.current?.querySelector('code') ?? null;
  const firstLanguage = () => {
    const code = firstCode();
    return code ? languageOf(code) : '';
  };
  const [wrapped, setWrapped] = useState(false);

  useEffect(() => {
    const pre = ref.current;
    if (!pre) return;
    let anyWrapped = false;
    pre.querySelectorAll('code').forEach((code) => {
      const wrap = wrapChoice ?? WRAPPED_LANGUAGES.includes(languageOf(code));
      code.style.whiteSpace = wrap ? 'pre-wrap' : '';
      anyWrapped ||= wrap;
    });
    setWrapped(anyWrapped);
  }, [children, wrapChoice]);

  // Detected once the block has stopped changing: a block still streaming would otherwise
  // draw a diagram or page from half its code.
  useEffect(() => {
    const timer = setTimeout(() => {
      if (ref.current) setDetected(detectBlockContent(ref.current));
    }, DETECTION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [children]);

  const codeText = () => firstCode()?.textContent ?? '';
  const wrapLabel = wrapped ? Locale.Chat.CodeBlock.NoWrap : Locale.Chat.CodeBlock.Wrap;

  return (
    <>
      {diagramDrawn && (
        <button
          className={styles.sourceToggle}
          aria-expanded={sourceShown}
          data-testid="diagram-source-toggle"
          onClick={() => setSourceShown((shown) => !shown)}
        >
          {sourceShown ? Locale.Chat.CodeBlock.HideSource : Locale.Chat.CodeBlock.ShowSource}
        </button>
      )}
      <pre ref={ref} hidden={!sourceShown}>
        <span className={styles.tools}>
          <button className="copy-code-button" onClick={() => void copyToClipboard(codeText())}>
            {Locale.Chat.Actions.Copy}
          </button>
          <button
            className={styles.tool}
            aria-pressed={wrapped}
            title={wrapLabel}
            data-testid="code-wrap"
            onClick={() => setWrapChoice(!wrapped)}
          >
            {Locale.Chat.CodeBlock.Wrap}
          </button>
          <button
            className={styles.tool}
            data-testid="code-save"
            onClick={() => void saveTextFile(codeFileName(firstLanguage()), codeText())}
          >
            {Locale.Chat.CodeBlock.Save}
          </button>
        </span>
        <InsidePreContext.Provider value={true}>{children}</InsidePreContext.Provider>
      </pre>
      {detected.mermaid && (
        <Mermaid
          code={detected.mermaid}
          onDrawn={() => {
            setDiagramDrawn(true);
            setSourceShown(false);
          }}
        />
      )}
      {detected.html && artifacts && <HtmlArtifact code={detected.html} />}
    </>
  );
}
