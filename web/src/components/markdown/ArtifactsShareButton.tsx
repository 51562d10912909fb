import { useState, type CSSProperties } from 'react';
import Locale from '../../locales';
import { Modal } from '../ui/Modal';
import { ShareIcon } from '../ui/icons';
import { Spinner } from '../ui/Spinner';
import { showToast } from '../ui/toast-store';
import { copyToClipboard } from './clipboard';
import { saveTextFile } from './save-file';
import { SHARE_ERROR_TEXT } from './texts';
import uiStyles from '../ui/ui.module.css';

async function uploadArtifact(html: string): Promise<string> {
  const response = await fetch('/api/artifacts', { method: 'POST', body: html });
  const { id } = (await response.json()) as { id?: string };
  if (!id) throw new Error('no id');
  return id;
}

interface Props {
  getCode(): string;
  id?: string;
  style?: CSSProperties;
  fileName?: string;
}

export function ArtifactsShareButton({ getCode, id, style, fileName }: Props) {
  const [working, setWorking] = useState(false);
  const [sharedId, setSharedId] = useState<string | null>(null);
  const link = sharedId ? `${location.origin}/#/artifacts/${sharedId}` : '';

  const share = async () => {
    if (working) return;
    setWorking(true);
    try {
      setSharedId(id ?? (await uploadArtifact(getCode())));
    } catch {
      showToast(SHARE_ERROR_TEXT);
    } finally {
      setWorking(false);
    }
  };

  return (
    <>
      <button
        className="window-action-button"
        style={style}
        title={Locale.Export.Artifacts.Title}
        onClick={() => void share()}
      >
        {working ? <Spinner /> : <ShareIcon />}
      </button>
      {sharedId && (
        <Modal
          title={Locale.Export.Artifacts.Title}
          onClose={() => setSharedId(null)}
          actions={
            <>
              <button
                className={uiStyles.button}
                onClick={async () => {
                  await saveTextFile(`${fileName || sharedId}.html`, getCode());
                  setSharedId(null);
                }}
              >
                {Locale.Export.Download}
              </button>
              <button
                className={`${uiStyles.button} ${uiStyles.primary}`}
                onClick={async () => {
                  await copyToClipboard(link);
                  setSharedId(null);
                }}
              >
                {Locale.Chat.Actions.Copy}
              </button>
            </>
          }
        >
          <a href={link} target="_blank" rel="noreferrer">
            {link}
          </a>
        </Modal>
      )}
    </>
  );
}
