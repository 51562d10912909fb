const FENCE = '```json';

/** A value as the fenced "json" block in which request errors appear inside a reply. */
export function asJsonBlock(value: unknown): string {
  let text: string;
  if (typeof value === 'string') {
    if (value.startsWith(FENCE)) return value;
    text = value;
  } else {
    const json = JSON.stringify(value, null, 2);
    text = json === undefined || json === '{}' ? String(value) : json;
  }
  return `${FENCE}\n${text}\n\`\`\``;
}
