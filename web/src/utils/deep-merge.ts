// Merging data that came from outside the page (a sync server, an imported file). Member names
// that reach object prototypes when assigned are dropped before anything is merged.

export type PlainRecord = Record<string, unknown>;

const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

export function isRecord(value: unknown): value is PlainRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const isContainer = (value: unknown): value is PlainRecord | unknown[] =>
  typeof value === 'object' && value !== null;

/** A copy of JSON data without "__proto__", "constructor" and "prototype" members at any depth. */
export function withoutUnsafeKeys<T>(value: T): T {
  if (Array.isArray(value)) return value.map((item) => withoutUnsafeKeys(item)) as T;
  if (!isContainer(value)) return value;
  const copy: PlainRecord = {};
  for (const [key, member] of Object.entries(value)) {
    if (!UNSAFE_KEYS.has(key)) copy[key] = withoutUnsafeKeys(member);
  }
  return copy as T;
}

function isNonEmptyContainer(value: unknown): value is PlainRecord | unknown[] {
  return isContainer(value) && Object.keys(value).length > 0;
}

/**
 * Merges `source` into `target` member by member: non-empty objects and arrays are merged
 * into the target's member of the same name (made empty when it is missing or of another
 * kind); every other value replaces the target's.
 */
export function deepMerge<T extends PlainRecord | unknown[]>(target: T, source: unknown): T {
  if (!isContainer(source)) return target;
  const into = target as PlainRecord;
  for (const [key, value] of Object.entries(source)) {
    if (UNSAFE_KEYS.has(key)) continue;
    if (!isNonEmptyContainer(value)) {
      into[key] = value;
      continue;
    }
    let member = into[key];
    if (!isContainer(member) || Array.isArray(member) !== Array.isArray(value)) {
      member = Array.isArray(value) ? [] : {};
      into[key] = member;
    }
    deepMerge(member as PlainRecord | unknown[], value);
  }
  return target;
}
