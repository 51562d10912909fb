import { useRef, useState } from 'react';
import Locale from '../../locales';
import { officeSizeText, officeTypeLabel } from '../../kivoapi/office-labels';
import type { OfficeFileRef } from '../../store/chat-records';
import { DownIcon, FileIcon } from '../ui/icons';
import { downloadOfficeFile } from './office-download';
import styles from './OfficeFile.module.css';
import { OfficeFilePreview } from './OfficeFilePreview';

/** One created file under an answer: what it is, how big, a download and, for code, a preview. */
export function OfficeFileCard({ file }: { file: OfficeFileRef }) {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const download = async () => {
    // A second click while the save dialog is open would open another.
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await downloadOfficeFile(file);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  const size = officeSizeText(file.bytes);
  const label = officeTypeLabel(file.mimeType);
  return (
    <div className={styles.file} data-testid="office-file" data-file-id={file.fileId}>
      <div className={styles.card}>
        <FileIcon width={22} height={22} className={styles.icon} />
        <div className={styles.meta}>
          <div className={styles.name} title={file.filename} data-testid="office-file-name">
            {file.filename}
          </div>
          <div className={styles.details} data-testid="office-file-details">
            {size ? `${label} · ${size}` : label}
          </div>
        </div>
        <button
          className={styles.download}
          onClick={() => void download()}
          disabled={busy}
          title={Locale.KivoAPI.OfficeFile.Download}
          data-testid="office-file-download"
        >
          <DownIcon width={14} height={14} />
          <span>{Locale.KivoAPI.OfficeFile.Download}</span>
        </button>
      </div>
      {file.previewText !== undefined && (
        <OfficeFilePreview
          filename={file.filename}
          language={file.language}
          text={file.previewText}
          onDownload={() => void download()}
        />
      )}
    </div>
  );
}

export function OfficeFileCards({ files }: { files?: OfficeFileRef[] }) {
  if (!files?.length) return null;
  return (
    <div className={styles.files}>
      {files.map((file, index) => (
        <OfficeFileCard key={file.fileId ?? index} file={file} />
      ))}
    </div>
  );
}
