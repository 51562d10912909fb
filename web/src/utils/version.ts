// Version texts of the update check: release tags ("v2.16.11") or build dates.

export type VersionType = 'tag' | 'date';

/** A millisecond timestamp as its UTC date, eight digits: 20261214. */
export function formatDateVersion(timestamp: number): string {
  const date = new Date(timestamp);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getUTCFullYear()}${pad(date.getUTCMonth() + 1)}${pad(date.getUTCDate())}`;
}

/** The text a version is compared and shown as; a date version that is not a time stays. */
export function formatVersion(version: string, type: VersionType): string {
  if (type !== 'date') return version;
  const timestamp = Number(version);
  if (version.trim() === '' || !Number.isFinite(timestamp)) return version;
  return formatDateVersion(timestamp);
}

/** "2.16.11", "v2.16.11" and " v2.16.11 " all become "v2.16.11"; an empty text stays empty. */
export function tagVersion(raw: string): string {
  const text = raw.trim();
  if (!text) return '';
  return 'v' + (text.startsWith('v') ? text.slice(1) : text);
}

// Digit runs compare as numbers (9 < 10); letters by case with upper case first.
const collator = new Intl.Collator('en', { numeric: true, caseFirst: 'upper' });

/** Negative when `a` is older than `b`, positive when newer, 0 when the same. */
export function compareVersions(a: string, b: string): number {
  // A pre-release or repackaged build ("v2.16.11-beta", "v2.16.11-1") sorts before its base.
  if (a.startsWith(b + '-')) return -1;
  if (b.startsWith(a + '-')) return 1;
  return collator.compare(a, b);
}

/** True when the remote version is newer than the local one. */
export function isUpdateAvailable(local: string, remote: string, type: VersionType): boolean {
  if (!remote) return false;
  return compareVersions(formatVersion(local, type), formatVersion(remote, type)) < 0;
}
