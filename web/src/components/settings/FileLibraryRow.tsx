import { useCallback, useEffect, useState } from 'react';
import { fileUsage, listFiles, type FileListing, type FileUsageFigures } from '../../kivoapi/files';
import { formatBytes } from '../../kivoapi/mime-types';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { fileServiceAccess } from '../../store/file-sync';
import { FileIcon } from '../ui/icons';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import { FileLibraryDialog } from './FileLibraryDialog';
import { ListRow } from './ListRow';
import styles from './FileLibrary.module.css';

export const LIST_FAILED_TOAST_MS = 4000;

function usageText(usage: FileUsageFigures | undefined): string {
  const texts = Locale.KivoAPI.Files;
  if (!usage || !(usage.maxBytes > 0)) return texts.Intro;
  const line = texts.Usage(
    formatBytes(usage.usedBytes),
    formatBytes(usage.maxBytes),
    usage.usedFiles,
  );
  return usage.overQuota ? line + texts.OverQuotaMark : line;
}

/** The stored files of the account: their usage, and the library that shows and clears them. */
export function FileLibraryRow() {
  const token = useAccessStore((s) => s.kivoapiToken);
  const [usage, setUsage] = useState<FileUsageFigures>();
  const [opening, setOpening] = useState(false);
  const [listing, setListing] = useState<FileListing>();
  const texts = Locale.KivoAPI.Files;

  const refresh = useCallback(async () => {
    // A failed query leaves the row without figures rather than with old ones.
    setUsage(await fileUsage(fileServiceAccess()));
  }, []);

  // On display and whenever the account changes.
  useEffect(() => {
    if (!token) return;
    let current = true;
    void fileUsage(fileServiceAccess()).then((figures) => {
      if (current) setUsage(figures);
    });
    return () => {
      current = false;
    };
  }, [token]);

  const open = async () => {
    setOpening(true);
    try {
      const files = await listFiles(fileServiceAccess());
      if (files) setListing(files);
      else showToast(texts.ListFailed, undefined, LIST_FAILED_TOAST_MS);
    } finally {
      setOpening(false);
      void refresh();
    }
  };

  if (!token) return null;
  return (
    <>
      <ListRow
        title={
          <span className={styles.rowTitle}>
            <FileIcon width={16} height={16} />
            {texts.Title}
          </span>
        }
        subTitle={usageText(usage)}
        testId="file-library-row"
      >
        <span className={styles.rowButtons}>
          <button
            className={uiStyles.button}
            aria-label={texts.Open}
            disabled={opening}
            onClick={() => void open()}
            data-testid="file-library-open"
          >
            {texts.Open}
          </button>
          <button
            className={uiStyles.button}
            aria-label={texts.RefreshLabel}
            disabled={opening}
            onClick={() => void refresh()}
            data-testid="file-library-refresh"
          >
            {texts.Refresh}
          </button>
        </span>
      </ListRow>
      {listing && (
        <FileLibraryDialog
          initial={listing}
          onClose={() => {
            setListing(undefined);
            void refresh();
          }}
        />
      )}
    </>
  );
}
