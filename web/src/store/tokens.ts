/** The token estimate used for context budgets and summary thresholds. */
export function estimateTokens(text: string): number {
  let total = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code >= 65 && code <= 122) total += 0.25;
    else if (code < 128) total += 0.5;
    else total += 1.5;
  }
  return total;
}
