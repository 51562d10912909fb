import { useEffect, useRef, useState } from 'react';
import { useAppConfig } from '../../store';
import { Modal } from '../ui/Modal';
import { IMAGE_MODAL_TITLE } from './texts';
import styles from './code-tools.module.css';

type MermaidApi = (typeof import('mermaid'))['default'];
let mermaidLoad: Promise<MermaidApi> | null = null;
let renderCount = 0;

// The diagram library is large; it loads with the first diagram.
function loadMermaid(): Promise<MermaidApi> {
  mermaidLoad ??= import('mermaid').then(({ default: mermaid }) => mermaid);
  return mermaidLoad;
}

const darkScheme = () =>
  typeof window.matchMedia === 'function' &&
  window.matchMedia('(prefers-color-scheme: dark)').matches;

/** Whether the page is drawn dark: the dark theme, or the automatic one on a dark desktop. */
function useDarkTheme(): boolean {
  const theme = useAppConfig((s) => s.theme);
  const [systemDark, setSystemDark] = useState(darkScheme);
  useEffect(() => {
    if (theme !== 'auto' || typeof window.matchMedia !== 'function') return;
    const query = window.matchMedia('(prefers-color-scheme: dark)');
    const follow = () => setSystemDark(query.matches);
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [theme]);
  return theme === 'dark' || (theme === 'auto' && systemDark);
}

export function Mermaid({ code, onDrawn }: { code: string; onDrawn?: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  const [failedCode, setFailedCode] = useState<string | null>(null);
  const [imageUrl, setImageUrl] = useState('');
  const dark = useDarkTheme();
  // The caller's latest handler, without drawing again when only the handler changes.
  const drawn = useRef(onDrawn);
  useEffect(() => {
    drawn.current = onDrawn;
  }, [onDrawn]);

  useEffect(() => {
    let cancelled = false;
    loadMermaid()
      .then((mermaid) => {
        // One library for every diagram: each drawing sets the theme it is drawn in.
        mermaid.initialize({
          startOnLoad: false,
          securityLevel: 'strict',
          theme: dark ? 'dark' : 'default',
        });
        return mermaid.render(`kivoapi-mermaid-${++renderCount}`, code);
      })
      .then(({ svg }) => {
        if (cancelled || !ref.current) return;
        ref.current.innerHTML = svg;
        drawn.current?.();
      })
      .catch((error: unknown) => {
        console.error('[Mermaid] ' + (error instanceof Error ? error.message : String(error)));
        if (!cancelled) setFailedCode(code);
      });
    return () => {
      cancelled = true;
    };
  }, [code, dark]);

  useEffect(() => () => URL.revokeObjectURL(imageUrl), [imageUrl]);

  if (failedCode === code) return null;
  const showImage = () => {
    const svg = ref.current?.querySelector('svg');
    if (!svg) return;
    const text = new XMLSerializer().serializeToString(svg);
    setImageUrl(URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' })));
  };

  return (
    <>
      <div
        className={`no-dark mermaid ${dark ? styles.darkDiagram : ''}`}
        ref={ref}
        onClick={showImage}
        data-testid="mermaid"
      >
        {code}
      </div>
      {imageUrl && (
        <Modal title={IMAGE_MODAL_TITLE} onClose={() => setImageUrl('')} wide>
          <img
            src={imageUrl}
            alt=""
            style={{ display: 'block', margin: '0 auto', maxWidth: '100%' }}
          />
        </Modal>
      )}
    </>
  );
}
