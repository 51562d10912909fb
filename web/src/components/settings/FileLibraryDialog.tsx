import { useMemo, useState } from 'react';
import {
  deleteFiles,
  downloadFile,
  listFiles,
  type FileListing,
  type ServiceFile,
} from '../../kivoapi/files';
import {
  groupFilesByTopic,
  initialSelection,
  ORPHAN_GROUP_KEY,
  selectedFiles,
  toggleFile,
  toggleGroup,
  type FileGroup,
} from '../../kivoapi/files-grouping';
import { formatBytes } from '../../kivoapi/mime-types';
import Locale from '../../locales';
import { fileServiceAccess } from '../../store/file-sync';
import { Modal } from '../ui/Modal';
import { Spinner } from '../ui/Spinner';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import styles from './FileLibrary.module.css';

export const DELETED_TOAST_MS = 3500;
export const SAVED_TOAST_MS = 4500;

const texts = () => Locale.KivoAPI.Files;

function Summary({ listing }: { listing: FileListing }) {
  return (
    <p className={styles.summary} data-testid="file-library-summary">
      {texts().SummaryUsing}
      <b>{formatBytes(listing.usedBytes)}</b>
      {texts().SummaryOf}
      <b>{formatBytes(listing.maxBytes)}</b>
      {texts().SummaryCount(listing.usedFiles)}
      {listing.overQuota && texts().OverQuotaMark}
    </p>
  );
}

function FileRow({
  file,
  checked,
  onToggle,
}: {
  file: ServiceFile;
  checked: boolean;
  onToggle(): void;
}) {
  const name = file.filename || file.fileId;
  return (
    <label className={styles.file} data-testid="file-library-file" data-file-id={file.fileId}>
      <input type="checkbox" checked={checked} onChange={onToggle} />
      <span className={styles.fileName} title={name}>
        {name}
      </span>
      {file.kind === 'artifact' && <span className={styles.tag}>{texts().Artifact}</span>}
      <span className={styles.fileMeta}>{formatBytes(file.bytes)}</span>
      <span className={styles.fileMeta}>{file.createdAt.slice(0, 10)}</span>
    </label>
  );
}

function Group({
  group,
  selected,
  onSelect,
}: {
  group: FileGroup;
  selected: Set<string>;
  onSelect(next: Set<string>): void;
}) {
  const title =
    group.key === ORPHAN_GROUP_KEY ? texts().OrphanGroup : texts().TopicGroup(group.key);
  const all = group.files.every((file) => selected.has(file.fileId));
  return (
    <section className={styles.group} data-testid="file-library-group" data-group={group.key}>
      <label className={styles.groupHead}>
        <input
          type="checkbox"
          checked={all}
          onChange={() => onSelect(toggleGroup(selected, group))}
        />
        <span className={styles.groupTitle} title={title}>
          {title}
        </span>
        <span className={styles.fileMeta}>
          {texts().GroupInfo(group.files.length, formatBytes(group.bytes))}
        </span>
      </label>
      {group.files.map((file) => (
        <FileRow
          key={file.fileId}
          file={file}
          checked={selected.has(file.fileId)}
          onToggle={() => onSelect(toggleFile(selected, file.fileId))}
        />
      ))}
    </section>
  );
}

/** The account's stored files by conversation, to delete on the service or save to disk. */
export function FileLibraryDialog({ initial, onClose }: { initial: FileListing; onClose(): void }) {
  const [listing, setListing] = useState(initial);
  const groups = useMemo(() => groupFilesByTopic(listing.files), [listing]);
  const [selected, setSelected] = useState(() => initialSelection(groups));
  const [working, setWorking] = useState<'delete' | 'save'>();
  const chosen = selectedFiles(listing.files, selected);
  const chosenBytes = chosen.reduce((sum, file) => sum + file.bytes, 0);

  const remove = async () => {
    setWorking('delete');
    try {
      const access = fileServiceAccess();
      const count = await deleteFiles(
        access,
        chosen.map((file) => file.fileId),
      );
      showToast(texts().Deleted(count), undefined, DELETED_TOAST_MS);
      // Files that are gone must not stay listed (and selected) as if they were still there.
      const fresh = await listFiles(access);
      if (fresh) {
        const kept = new Set(fresh.files.map((file) => file.fileId));
        setListing(fresh);
        setSelected((current) => new Set([...current].filter((id) => kept.has(id))));
      }
    } finally {
      setWorking(undefined);
    }
  };

  const save = async () => {
    setWorking('save');
    try {
      const access = fileServiceAccess();
      let saved = 0;
      for (const file of chosen) {
        if (await downloadFile(access, file.fileId, file.filename || file.fileId)) saved++;
      }
      showToast(texts().Saved(saved), undefined, SAVED_TOAST_MS);
    } finally {
      setWorking(undefined);
    }
  };

  const idle = working === undefined && chosen.length > 0;
  return (
    <Modal title={texts().Title} onClose={onClose} wide testId="file-library">
      <Summary listing={listing} />
      {listing.files.length === 0 ? (
        <p className={styles.empty}>{texts().Empty}</p>
      ) : (
        <div className={styles.groups}>
          {groups.map((group) => (
            <Group key={group.key} group={group} selected={selected} onSelect={setSelected} />
          ))}
        </div>
      )}
      <div className={styles.footer}>
        <span data-testid="file-library-selection">
          {texts().Selected(chosen.length, formatBytes(chosenBytes))}
        </span>
        <span className={styles.actions}>
          <button
            className={`${uiStyles.button} ${uiStyles.primary}`}
            disabled={!idle}
            onClick={() => void remove()}
            data-testid="file-library-delete"
          >
            {working === 'delete' && <Spinner size={12} />}
            {texts().Delete}
          </button>
          <button
            className={uiStyles.button}
            disabled={!idle}
            onClick={() => void save()}
            data-testid="file-library-save"
          >
            {working === 'save' && <Spinner size={12} />}
            {texts().Save}
          </button>
        </span>
      </div>
    </Modal>
  );
}
