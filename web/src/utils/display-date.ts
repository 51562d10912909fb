// Message dates are stored as the text the platform wrote when the message was made (its own
// locale's form). Shown, they follow the interface language instead, so a Vietnamese screen
// does not mix in the platform's English date order.

/** A stored date text in the form of the locale `tag` (e.g. "vi-VN"); unreadable text as is. */
export function displayDate(stored: string, tag: string): string {
  const time = Date.parse(stored);
  if (Number.isNaN(time)) return stored;
  try {
    return new Date(time).toLocaleString(tag);
  } catch {
    return stored;
  }
}
