import { forwardRef, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import { newId } from '../../utils/id';
import { PREVIEW_DEFAULT_HEIGHT, previewDocument, previewHeight } from './html-preview-document';

// No modals: an alert() loop would hold the page on one box after another.
export const PREVIEW_SANDBOX = 'allow-forms allow-scripts';

export interface HTMLPreviewHandle {
  reload(): void;
}

interface Props {
  code: string;
  autoHeight?: boolean;
  height?: number | string;
  onLoad?(title?: string): void;
}

/** Model-written HTML in a sandboxed frame (opaque origin: no host bridge, no page storage). */
export const HTMLPreview = forwardRef<HTMLPreviewHandle, Props>(function HTMLPreview(
  { code, autoHeight = false, height, onLoad },
  ref,
) {
  const [frameId, setFrameId] = useState(() => newId());
  const [contentHeight, setContentHeight] = useState(PREVIEW_DEFAULT_HEIGHT);
  const title = useRef<string | undefined>(undefined);

  useImperativeHandle(ref, () => ({ reload: () => setFrameId(newId()) }), []);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      const data = event.data as { id?: string; height?: number; title?: string } | null;
      title.current = data?.title;
      if (data?.id === frameId && typeof data.height === 'number') setContentHeight(data.height);
    };
    window.addEventListener('message', onMessage);
    return () => window.removeEventListener('message', onMessage);
  }, [frameId]);

  const srcDoc = useMemo(() => previewDocument(code, frameId), [code, frameId]);
  return (
    <iframe
      key={frameId}
      className="artifacts-iframe"
      sandbox={PREVIEW_SANDBOX}
      srcDoc={srcDoc}
      style={{ height: previewHeight(autoHeight, height, contentHeight) }}
      onLoad={() => onLoad?.(title.current)}
      title="HTML preview"
    />
  );
});
