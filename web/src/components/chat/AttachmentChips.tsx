import type { AttachmentRef } from '../../store';
import Locale from '../../locales';
import { CloseIcon, FileIcon } from '../ui/icons';
import { Spinner } from '../ui/Spinner';
import styles from './AttachmentChips.module.css';

/** One attached document: its icon and name, the whole name as tooltip. */
function Chip({ file, onRemove }: { file: AttachmentRef; onRemove?(): void }) {
  return (
    <span className={styles.chip} title={file.filename} data-testid="attachment-chip">
      <FileIcon width={14} height={14} />
      <span className={styles.name}>{file.filename}</span>
      {onRemove && (
        <button
          className={styles.remove}
          aria-label={`${Locale.Chat.InputActions.RemoveFile}: ${file.filename}`}
          title={Locale.Chat.InputActions.RemoveFile}
          onClick={onRemove}
          data-testid="attachment-remove"
        >
          <CloseIcon width={12} height={12} />
        </button>
      )}
    </span>
  );
}

/** The documents waiting above the text box; removing one only drops it from the message. */
export function AttachmentChips({
  files,
  uploadingName,
  onRemove,
}: {
  files: AttachmentRef[];
  /** The file being uploaded now, shown until it is done. */
  uploadingName?: string;
  onRemove(index: number): void;
}) {
  if (files.length === 0 && !uploadingName) return null;
  return (
    <div className={styles.strip} data-testid="attachment-chips">
      {files.map((file, index) => (
        <Chip key={`${file.fileId}-${index}`} file={file} onRemove={() => onRemove(index)} />
      ))}
      {uploadingName && (
        <span
          className={`${styles.chip} ${styles.uploading}`}
          role="status"
          data-testid="attachment-uploading"
        >
          <Spinner size={12} />
          <span className={styles.name}>{uploadingName}</span>
        </span>
      )}
    </div>
  );
}

/** The documents a sent message carried. */
export function MessageAttachmentChips({ files }: { files: AttachmentRef[] | undefined }) {
  if (!files?.length) return null;
  return (
    <div className={styles.sent}>
      {files.map((file, index) => (
        <Chip key={`${file.fileId}-${index}`} file={file} />
      ))}
    </div>
  );
}
