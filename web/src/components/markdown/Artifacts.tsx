import { useEffect, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import { ReloadIcon } from '../ui/icons';
import { Spinner } from '../ui/Spinner';
import { showToast } from '../ui/toast-store';
import { ArtifactsShareButton } from './ArtifactsShareButton';
import { HTMLPreview, type HTMLPreviewHandle } from './HTMLPreview';
import { SHARE_ERROR_TEXT } from './texts';
import styles from './artifacts.module.css';

/** A shared HTML page on its own, without the application frame. */
export function Artifacts() {
  const { id = '' } = useParams();
  const [code, setCode] = useState('');
  const [loaded, setLoaded] = useState(false);
  const [fileName, setFileName] = useState('');
  const previewRef = useRef<HTMLPreviewHandle>(null);

  useEffect(() => {
    fetch(`/api/artifacts?id=${encodeURIComponent(id)}`)
      .then(async (response) => {
        if (response.status > 300) throw new Error(String(response.status));
        setCode(await response.text());
      })
      .catch(() => showToast(SHARE_ERROR_TEXT));
  }, [id]);

  return (
    <div className={`artifacts ${styles.page}`}>
      <div className={`artifacts-header ${styles.header}`}>
        <button
          className="window-action-button"
          style={{ marginLeft: 20 }}
          onClick={() => previewRef.current?.reload()}
        >
          <ReloadIcon />
        </button>
        <div className={`artifacts-title ${styles.title}`}>KivoAPI Artifacts</div>
        <ArtifactsShareButton id={id} getCode={() => code} fileName={fileName} />
      </div>
      <div className={`artifacts-content ${styles.content}`}>
        {!loaded && <Spinner size={24} />}
        {code && (
          <HTMLPreview
            ref={previewRef}
            code={code}
            height="100%"
            onLoad={(title) => {
              setFileName(title ?? '');
              setLoaded(true);
            }}
          />
        )}
      </div>
    </div>
  );
}
