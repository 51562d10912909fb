import Locale from '../../locales';
import { Modal } from '../ui/Modal';
import { savePicture } from './image-save';
import styles from './ImageViewer.module.css';

/** One picture of the conversation at full size, with a way to save it. */
export function ImageViewer({ url, onClose }: { url: string; onClose(): void }) {
  return (
    <Modal
      title={Locale.Chat.ImageView.Title}
      onClose={onClose}
      wide
      testId="image-viewer"
      actions={
        <button
          className={styles.save}
          onClick={() => void savePicture(url)}
          data-testid="image-viewer-save"
          autoFocus
        >
          {Locale.Chat.ImageView.Save}
        </button>
      }
    >
      <img className={styles.picture} src={url} alt={Locale.Chat.ImageView.Alt} />
    </Modal>
  );
}
