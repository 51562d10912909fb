export type DeepPartial<T> = T extends (...args: never[]) => unknown
  ? T
  : T extends object
    ? { [K in keyof T]?: DeepPartial<T[K]> }
    : T;

function isSection(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Lays `overlay` over `base`: sections merge key by key, any other value replaces. */
export function mergeTables<T>(base: T, overlay: DeepPartial<T> | undefined): T {
  if (!isSection(base) || !isSection(overlay)) return (overlay ?? base) as T;
  const result: Record<string, unknown> = { ...base };
  for (const [key, value] of Object.entries(overlay)) {
    if (value === undefined) continue;
    result[key] =
      isSection(result[key]) && isSection(value) ? mergeTables(result[key], value) : value;
  }
  return result as T;
}
