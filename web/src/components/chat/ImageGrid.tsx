import { useState } from 'react';
import Locale from '../../locales';
import { ImageViewer } from './ImageViewer';
import styles from './ImageViewer.module.css';

/** The pictures of a message, up to three a row; each opens at full size. */
export function ImageGrid({ images }: { images: string[] }) {
  const [open, setOpen] = useState<string>();
  return (
    <>
      <div
        className={styles.grid}
        style={{ gridTemplateColumns: `repeat(${Math.min(images.length, 3)}, 1fr)` }}
        data-testid="message-images"
      >
        {images.map((url, index) => (
          <button
            key={index}
            className={styles.cell}
            onClick={() => setOpen(url)}
            title={Locale.Chat.ImageView.Open}
            aria-label={Locale.Chat.ImageView.Open}
          >
            <img src={url} alt={Locale.Chat.ImageView.Alt} loading="lazy" />
          </button>
        ))}
      </div>
      {open && <ImageViewer url={open} onClose={() => setOpen(undefined)} />}
    </>
  );
}
