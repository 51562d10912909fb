import { useEffect, useState } from 'react';
import Locale from '../../locales';
import { useAppConfig } from '../../store';
import { Modal } from '../ui/Modal';
import { shortcutRows } from './shortcut-list';
import { OPEN_SHORTCUTS_EVENT } from './use-app-shortcuts';
import styles from './shortcut-sheet.module.css';

/** The list of keyboard shortcuts, opened by Ctrl+/ or from the settings. */
export function ShortcutSheet() {
  const [open, setOpen] = useState(false);
  const submitKey = useAppConfig((s) => s.submitKey);
  useEffect(() => {
    const toggle = () => setOpen((shown) => !shown);
    window.addEventListener(OPEN_SHORTCUTS_EVENT, toggle);
    return () => window.removeEventListener(OPEN_SHORTCUTS_EVENT, toggle);
  }, []);
  if (!open) return null;

  return (
    <Modal
      title={Locale.Chat.Shortcuts.Title}
      onClose={() => setOpen(false)}
      testId="shortcut-sheet"
    >
      <table className={styles.sheet}>
        <tbody>
          {shortcutRows(submitKey).map((row) => (
            <tr key={row.label} data-testid="shortcut-row">
              <td className={styles.label}>{row.label}</td>
              <td className={styles.keys}>
                {row.keys.map((keys) => (
                  <kbd key={keys}>{keys}</kbd>
                ))}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </Modal>
  );
}
