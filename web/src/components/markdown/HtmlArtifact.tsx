import { useEffect, useRef, useState } from 'react';
import Locale from '../../locales';
import { ReloadIcon } from '../ui/icons';
import { ArtifactsShareButton } from './ArtifactsShareButton';
import { HTMLPreview, type HTMLPreviewHandle } from './HTMLPreview';
import { previewTitle } from './html-preview-document';
import { restartPreview, settle, startPreview, stopPreview, usePreviewRun } from './preview-runs';
import styles from './artifacts.module.css';
import uiStyles from '../ui/ui.module.css';

/** The page a code block holds, shown only once the user asks for it. */
export function HtmlArtifact({ code }: { code: string }) {
  const texts = Locale.Export.Artifacts;
  const run = usePreviewRun(code);
  const inFrame = run?.windowId === null;
  const previewRef = useRef<HTMLPreviewHandle>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  const [fullScreen, setFullScreen] = useState(false);

  useEffect(() => {
    const onChange = () => setFullScreen(document.fullscreenElement === boxRef.current);
    document.addEventListener('fullscreenchange', onChange);
    return () => document.removeEventListener('fullscreenchange', onChange);
  }, []);

  const title = () => previewTitle(code) || texts.WindowTitle;
  const stop = () => {
    if (fullScreen) void document.exitFullscreen();
    settle(stopPreview(code));
  };
  const reload = () => {
    if (inFrame) previewRef.current?.reload();
    else settle(restartPreview(code, title()));
  };

  return (
    <div className="no-dark html" ref={boxRef}>
      <div className={styles.previewBar}>
        {run ? (
          <button className={uiStyles.button} data-testid="preview-stop" onClick={stop}>
            {texts.Stop}
          </button>
        ) : (
          <button
            className={`${uiStyles.button} ${uiStyles.primary}`}
            data-testid="preview-run"
            onClick={() => settle(startPreview(code, title()))}
          >
            {texts.Run}
          </button>
        )}
      </div>
      {inFrame && (
        <button
          className="window-action-button"
          style={{ position: 'absolute', right: 70, top: 10 }}
          title={texts.FullScreen}
          onClick={() =>
            fullScreen ? void document.exitFullscreen() : void boxRef.current?.requestFullscreen?.()
          }
        >
          ⛶
        </button>
      )}
      <ArtifactsShareButton
        style={{ position: 'absolute', right: 20, top: 10 }}
        getCode={() => code}
      />
      {run && (
        <button
          className="window-action-button"
          data-testid="preview-reload"
          style={{ position: 'absolute', right: 120, top: 10 }}
          title={texts.Reload}
          onClick={reload}
        >
          <ReloadIcon />
        </button>
      )}
      {inFrame && (
        <HTMLPreview
          ref={previewRef}
          code={code}
          autoHeight={!fullScreen}
          height={fullScreen ? window.innerHeight : 600}
        />
      )}
    </div>
  );
}
