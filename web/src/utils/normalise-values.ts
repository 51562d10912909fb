// Values that arrive from outside the page's own code (the service's stream, an imported file, a
// sync server, storage written by another version or torn by a crash) are checked here, field by
// field, before anything renders or stores them: one wrong-typed field must not crash a view that
// is drawn again at every start.

export type PlainObject = Record<string, unknown>;

export function isPlainObject(value: unknown): value is PlainObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function stringOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

export function finiteNumberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** A list of the strings in `value`; anything else in it is dropped. */
export function stringList(value: unknown): string[] {
  return Array.isArray(value)
    ? value.filter((item): item is string => typeof item === 'string')
    : [];
}

/** Sets `target[key]` to `value` when it has the wanted type, and removes the key otherwise. */
export function keepOptional(
  target: PlainObject,
  key: string,
  kind: 'string' | 'boolean' | 'number',
): void {
  if (!(key in target)) return;
  const value = target[key];
  const ok = kind === 'number' ? Number.isFinite(value) : typeof value === kind;
  if (!ok) delete target[key];
}

/** Text for a value that is not text: the value itself when it is a string, else its JSON. */
export function asText(value: unknown): string {
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

export interface CitationValue {
  url: string;
  title?: string;
}

/**
 * Web sources as the service sends them: entries without a text `url` are dropped and a
 * `title` that is not text is left out. A bare address counts as an entry without a title.
 */
export function normaliseCitations(value: unknown): CitationValue[] {
  if (!Array.isArray(value)) return [];
  const citations: CitationValue[] = [];
  for (const entry of value) {
    if (typeof entry === 'string' && entry !== '') {
      citations.push({ url: entry });
      continue;
    }
    if (!isPlainObject(entry) || typeof entry.url !== 'string' || entry.url === '') continue;
    const citation: CitationValue = { url: entry.url };
    if (typeof entry.title === 'string') citation.title = entry.title;
    citations.push(citation);
  }
  return citations;
}

/**
 * The members of `incoming` whose type matches the member of the same name in `reference`
 * (a setting of another type would break whatever reads it); members `reference` lacks are
 * kept as they are. Nested objects are checked the same way.
 */
export function keepMatchingTypes(incoming: PlainObject, reference: PlainObject): PlainObject {
  const kept: PlainObject = {};
  for (const [key, value] of Object.entries(incoming)) {
    if (!(key in reference)) {
      kept[key] = value;
      continue;
    }
    const expected = reference[key];
    if (expected === null || expected === undefined) {
      kept[key] = value;
    } else if (isPlainObject(expected)) {
      if (!isPlainObject(value)) continue;
      const nested = keepMatchingTypes(value, expected);
      // An object emptied by the check would replace the whole setting group in a merge.
      if (Object.keys(nested).length > 0 || Object.keys(value).length === 0) kept[key] = nested;
    } else if (Array.isArray(expected)) {
      if (Array.isArray(value)) kept[key] = value;
    } else if (typeof value === typeof expected && !Array.isArray(value) && value !== null) {
      kept[key] = value;
    }
  }
  return kept;
}
