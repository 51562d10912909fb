import { useEffect, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import Locale from '../../locales';
import { ReloadIcon } from '../ui/icons';
import { Spinner } from '../ui/Spinner';
import { showToast } from '../ui/toast-store';
import { ArtifactsShareButton } from './ArtifactsShareButton';
import { HTMLPreview, type HTMLPreviewHandle } from './HTMLPreview';
import { previewTitle } from './html-preview-document';
import { restartPreview, settle, startPreview, stopPreview, usePreviewRun } from './preview-runs';
import { SHARE_ERROR_TEXT } from './texts';
import styles from './artifacts.module.css';
import uiStyles from '../ui/ui.module.css';

/** A shared HTML page on its own, without the application frame; it runs once the user asks. */
export function Artifacts() {
  const texts = Locale.Export.Artifacts;
  const { id = '' } = useParams();
  const [code, setCode] = useState('');
  const run = usePreviewRun(code);
  const previewRef = useRef<HTMLPreviewHandle>(null);
  const title = previewTitle(code);

  useEffect(() => {
    fetch(`/api/artifacts?id=${encodeURIComponent(id)}`)
      .then(async (response) => {
        if (response.status > 300) throw new Error(String(response.status));
        setCode(await response.text());
      })
      .catch(() => showToast(SHARE_ERROR_TEXT));
  }, [id]);

  const reload = () => {
    if (run?.windowId === null) previewRef.current?.reload();
    else if (run) settle(restartPreview(code, title || texts.WindowTitle));
  };

  return (
    <div className={`artifacts ${styles.page}`}>
      <div className={`artifacts-header ${styles.header}`}>
        <button
          className="window-action-button"
          style={{ marginLeft: 20 }}
          title={texts.Reload}
          onClick={reload}
        >
          <ReloadIcon />
        </button>
        <div className={`artifacts-title ${styles.title}`}>KivoAPI Artifacts</div>
        {code &&
          (run ? (
            <button
              className={uiStyles.button}
              data-testid="preview-stop"
              onClick={() => settle(stopPreview(code))}
            >
              {texts.Stop}
            </button>
          ) : (
            <button
              className={`${uiStyles.button} ${uiStyles.primary}`}
              data-testid="preview-run"
              onClick={() => settle(startPreview(code, title || texts.WindowTitle))}
            >
              {texts.Run}
            </button>
          ))}
        <ArtifactsShareButton id={id} getCode={() => code} fileName={title} />
      </div>
      <div className={`artifacts-content ${styles.content}`}>
        {!code && <Spinner size={24} />}
        {run?.windowId === null && <HTMLPreview ref={previewRef} code={code} height="100%" />}
      </div>
    </div>
  );
}
