import { useEffect, useRef, useState } from 'react';
import { Modal } from '../ui/Modal';
import { IMAGE_MODAL_TITLE } from './texts';

type MermaidApi = (typeof import('mermaid'))['default'];
let mermaidLoad: Promise<MermaidApi> | null = null;
let renderCount = 0;

// The diagram library is large; it loads with the first diagram.
function loadMermaid(): Promise<MermaidApi> {
  mermaidLoad ??= import('mermaid').then(({ default: mermaid }) => {
    mermaid.initialize({ startOnLoad: false, securityLevel: 'strict', theme: 'default' });
    return mermaid;
  });
  return mermaidLoad;
}

export function Mermaid({ code }: { code: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const [failedCode, setFailedCode] = useState<string | null>(null);
  const [imageUrl, setImageUrl] = useState('');

  useEffect(() => {
    let cancelled = false;
    loadMermaid()
      .then((mermaid) => mermaid.render(`kivoapi-mermaid-${++renderCount}`, code))
      .then(({ svg }) => {
        if (!cancelled && ref.current) ref.current.innerHTML = svg;
      })
      .catch((error: unknown) => {
        console.error('[Mermaid] ' + (error instanceof Error ? error.message : String(error)));
        if (!cancelled) setFailedCode(code);
      });
    return () => {
      cancelled = true;
    };
  }, [code]);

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
      <div className="no-dark mermaid" ref={ref} onClick={showImage} data-testid="mermaid">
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
