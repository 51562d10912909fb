import Locale from '../../locales';
import styles from './ImageViewer.module.css';

/** Above the input while the draft will edit the conversation's newest picture. */
export function ImageEditBadge({ url }: { url: string }) {
  return (
    <div className={styles.badge} data-testid="image-edit-badge" role="status">
      <img src={url} alt="" />
      <span>{Locale.Chat.ImageGen.Editing}</span>
    </div>
  );
}
