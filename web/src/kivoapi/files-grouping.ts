import type { ServiceFile } from './files-records';

export const ORPHAN_GROUP_KEY = '__orphan__';

export interface FileGroup {
  /** The topic id, or `ORPHAN_GROUP_KEY` for files of no conversation. */
  key: string;
  files: ServiceFile[];
  bytes: number;
}

/**
 * The library's groups: files of no conversation first, then one group per topic in the order
 * the list first names it; files keep the list's order inside their group.
 */
export function groupFilesByTopic(files: ServiceFile[]): FileGroup[] {
  const groups = new Map<string, FileGroup>();
  groups.set(ORPHAN_GROUP_KEY, { key: ORPHAN_GROUP_KEY, files: [], bytes: 0 });
  for (const file of files) {
    const key = file.topicId || ORPHAN_GROUP_KEY;
    let group = groups.get(key);
    if (!group) {
      group = { key, files: [], bytes: 0 };
      groups.set(key, group);
    }
    group.files.push(file);
    group.bytes += file.bytes;
  }
  return [...groups.values()].filter((group) => group.files.length > 0);
}

/** What the library selects when it opens: every file of no conversation. */
export function initialSelection(groups: FileGroup[]): Set<string> {
  const orphans = groups.find((group) => group.key === ORPHAN_GROUP_KEY);
  return new Set(orphans?.files.map((file) => file.fileId) ?? []);
}

/** Selects the whole group, or clears it when all of it was selected. */
export function toggleGroup(selected: Set<string>, group: FileGroup): Set<string> {
  const next = new Set(selected);
  const all = group.files.every((file) => selected.has(file.fileId));
  for (const file of group.files) {
    if (all) next.delete(file.fileId);
    else next.add(file.fileId);
  }
  return next;
}

export function toggleFile(selected: Set<string>, fileId: string): Set<string> {
  const next = new Set(selected);
  if (next.has(fileId)) next.delete(fileId);
  else next.add(fileId);
  return next;
}

/** The selected files in list order. */
export function selectedFiles(files: ServiceFile[], selected: Set<string>): ServiceFile[] {
  return files.filter((file) => selected.has(file.fileId));
}
