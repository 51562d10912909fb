import en, { type LocaleType } from './en';
import vi from './vi';
import { getLang, type Lang } from './lang';
import { mergeTables, type DeepPartial } from './merge';

export type { LocaleType } from './en';
export type PartialLocaleType = DeepPartial<LocaleType>;
export { ALL_LANGS, ALL_LANG_OPTIONS, changeLang, getISOLang, getLang, type Lang } from './lang';

const TABLES: Record<Lang, PartialLocaleType> = { en, vi };

/** The full text table of a language: its own texts over the English ones. */
export function buildLocale(lang: Lang): LocaleType {
  return mergeTables<LocaleType>(en, TABLES[lang]);
}

/** The text table of the language chosen when the page loaded. */
const Locale: LocaleType = buildLocale(getLang());
export default Locale;
