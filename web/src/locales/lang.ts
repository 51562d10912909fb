import { LANG_KEY } from '../constants';
import { pageLocalStorage } from '../utils/safe-local-storage';
import { reloadAfterPendingWrites } from '../utils/pending-writes';

export const ALL_LANGS = {
  en: 'English',
  vi: 'Tiếng Việt',
} as const;

export type Lang = keyof typeof ALL_LANGS;
export const ALL_LANG_OPTIONS: Record<Lang, string> = ALL_LANGS;

const DOCUMENT_LANG_TAG: Record<string, string> = { en: 'en-US', vi: 'vi-VN' };

function isLang(code: unknown): code is Lang {
  return typeof code === 'string' && Object.prototype.hasOwnProperty.call(ALL_LANGS, code);
}

/** Picks a language from the web view's preferred locale, e.g. "vi" for "vi-VN". */
export function detectLang(preferred: string | undefined): Lang {
  try {
    if (!preferred) return 'en';
    const locale = new Intl.Locale(preferred).maximize();
    const region = locale.region?.toLowerCase();
    if (isLang(region)) return region;
    if (isLang(locale.language)) return locale.language;
  } catch {
    // An unreadable locale counts as none.
  }
  return 'en';
}

/** The language in force: the stored choice when it is known, else the detected one. */
export function chooseLang(stored: string | null, preferred: string | undefined): Lang {
  return isLang(stored) ? stored : detectLang(preferred);
}

function preferredLanguage(): string | undefined {
  return typeof navigator === 'undefined' ? undefined : navigator.language;
}

let activeLang: Lang | undefined;

/** The language chosen when the page loaded. */
export function getLang(): Lang {
  if (!activeLang) {
    let stored: string | null;
    try {
      stored = pageLocalStorage().getItem(LANG_KEY);
    } catch {
      stored = null;
    }
    activeLang = chooseLang(stored, preferredLanguage());
  }
  return activeLang;
}

/** Stores a new language and reloads, since every text was read at load time. */
export function changeLang(lang: Lang): void {
  pageLocalStorage().setItem(LANG_KEY, lang);
  reloadAfterPendingWrites();
}

/** The document language tag, e.g. "vi-VN". */
export function getISOLang(lang: string = getLang()): string {
  return DOCUMENT_LANG_TAG[lang] ?? lang;
}
