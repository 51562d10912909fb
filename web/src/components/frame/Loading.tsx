import { Spinner } from '../ui/Spinner';
import styles from './frame.module.css';

/** Shown while a screen's code loads; the logo only when nothing else is on screen. */
export function Loading({ noLogo }: { noLogo?: boolean }) {
  return (
    <div className={styles.loading} data-testid="loading">
      {!noLogo && <img src="/kivoapi-icon.svg" alt="" width={56} height={56} />}
      <Spinner size={22} />
    </div>
  );
}
