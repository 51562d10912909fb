import { useState } from 'react';
import Locale from '../../locales';
import { keptAsideDocument, useKeptAside } from '../../store/kept-aside';
import { saveTextFile } from '../markdown/save-file';
import styles from './frame.module.css';

/** Tells the user that stored data could not be read, and saves what was kept of it. */
export function KeptAsideNotice() {
  const entries = useKeptAside((s) => s.entries);
  const [dismissed, setDismissed] = useState(0);
  if (entries.length <= dismissed) return null;
  const kept = entries.some((e) => e.text !== undefined);
  const save = () => {
    const stamp = new Date().toISOString().slice(0, 19).replace(/[:T]/g, '-');
    void saveTextFile(`Unreadable-data-${stamp}.json`, keptAsideDocument(entries)).catch(
      (error: unknown) => console.error('[KivoAPI] lưu dữ liệu giữ lại thất bại', error),
    );
  };
  return (
    <div className={styles.keptAsideNotice} role="alert" data-testid="kept-aside-notice">
      <span>{kept ? Locale.DataSafety.KeptAside : Locale.DataSafety.Unreadable}</span>
      {kept && (
        <button className={styles.plainButton} data-testid="kept-aside-export" onClick={save}>
          {Locale.DataSafety.ExportKept}
        </button>
      )}
      <button className={styles.plainButton} onClick={() => setDismissed(entries.length)}>
        {Locale.DataSafety.Dismiss}
      </button>
    </div>
  );
}
