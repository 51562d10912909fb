const pad = (n: number) => String(n).padStart(2, '0');

/** The chat list's time of a last update: time today, day/month this year, else with the year. */
export function formatChatTime(timestamp: number, now: Date = new Date()): string {
  const date = new Date(timestamp);
  if (Number.isNaN(date.getTime())) return '';
  const sameYear = date.getFullYear() === now.getFullYear();
  if (sameYear && date.getMonth() === now.getMonth() && date.getDate() === now.getDate()) {
    return `${pad(date.getHours())}:${pad(date.getMinutes())}`;
  }
  const dayMonth = `${pad(date.getDate())}/${pad(date.getMonth() + 1)}`;
  return sameYear ? dayMonth : `${dayMonth}/${date.getFullYear()}`;
}
