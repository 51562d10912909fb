// Highlighting of a code file's preview, loaded with the first preview shown.
import type { HLJSApi } from 'highlight.js';
import { HIGHLIGHT_LANGUAGES } from '../markdown/highlight';

const HIGHLIGHT_LIMIT = 200_000;

let loading: Promise<HLJSApi> | undefined;

async function loadHighlighter(): Promise<HLJSApi> {
  const [{ default: hljs }, powershell, dos] = await Promise.all([
    import('highlight.js/lib/core'),
    import('highlight.js/lib/languages/powershell'),
    import('highlight.js/lib/languages/dos'),
  ]);
  const languages = { ...HIGHLIGHT_LANGUAGES, powershell: powershell.default, dos: dos.default };
  for (const [name, language] of Object.entries(languages)) {
    if (!hljs.getLanguage(name)) hljs.registerLanguage(name, language);
  }
  return hljs;
}

export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

/** HTML of the text coloured in its language, or guessed; very long texts stay plain. */
export async function highlightCode(text: string, language?: string): Promise<string> {
  if (text.length > HIGHLIGHT_LIMIT) return escapeHtml(text);
  try {
    const hljs = await (loading ??= loadHighlighter());
    if (language && hljs.getLanguage(language)) {
      return hljs.highlight(text, { language, ignoreIllegals: true }).value;
    }
    return hljs.highlightAuto(text).value;
  } catch {
    return escapeHtml(text);
  }
}
