import { useState } from 'react';
import type { RequestMessage } from '../../client/api';
import Locale from '../../locales';
import { copyToClipboard } from '../markdown/clipboard';
import { Modal } from '../ui/Modal';
import { Spinner } from '../ui/Spinner';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import { openShareLink, shareConversation, SHARE_OPEN_DELAY_MS } from './export-share';

interface Props {
  /** The messages as they are exported, read when the button is pressed. */
  messages(): RequestMessage[];
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** "Share to ShareGPT": publishes the messages, shows the link and opens it shortly after. */
export function ExportShareButton({ messages }: Props) {
  const [sharing, setSharing] = useState(false);
  const [link, setLink] = useState<string | null>(null);

  const share = async () => {
    if (sharing) return;
    setSharing(true);
    try {
      const shared = await shareConversation(messages());
      setLink(shared);
      setTimeout(() => void openShareLink(shared), SHARE_OPEN_DELAY_MS);
    } catch (error) {
      console.error('[Share]', error);
      showToast(errorText(error));
    } finally {
      setSharing(false);
    }
  };

  return (
    <>
      <button className={uiStyles.button} disabled={sharing} onClick={() => void share()}>
        {sharing && <Spinner size={12} />} {Locale.Export.Share}
      </button>
      {link && (
        <Modal
          title={Locale.Export.ShareLink.Title}
          onClose={() => setLink(null)}
          testId="export-share-link"
          actions={
            <button
              className={`${uiStyles.button} ${uiStyles.primary}`}
              onClick={() => void copyToClipboard(link)}
            >
              {Locale.Export.ShareLink.Copy}
            </button>
          }
        >
          <input
            value={link}
            readOnly
            style={{ width: '100%' }}
            onClick={(e) => e.currentTarget.select()}
          />
        </Modal>
      )}
    </>
  );
}
