import { useState } from 'react';
import { pageWasRestarted } from '../../host';
import Locale from '../../locales';
import styles from './frame.module.css';

/**
 * Tells the user why the window started over: the page's process ended by itself and the
 * program loaded the page again, with what storage held.
 */
export function PageRestartNotice() {
  const [shown, setShown] = useState(pageWasRestarted);
  if (!shown) return null;
  return (
    <div className={styles.restartNotice} role="status" data-testid="page-restart-notice">
      <span>{Locale.DataSafety.PageRestarted}</span>
      <button className={styles.plainButton} onClick={() => setShown(false)}>
        {Locale.DataSafety.Dismiss}
      </button>
    </div>
  );
}
