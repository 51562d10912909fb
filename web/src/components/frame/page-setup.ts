import { useEffect } from 'react';
import { getISOLang } from '../../locales';
import { useAppConfig } from '../../store';
import { injectFontStylesheet } from './font-stylesheet';
import { installZoom } from './zoom';

function applyTheme(theme: string): void {
  document.body.classList.remove('light', 'dark');
  if (theme === 'dark' || theme === 'light') document.body.classList.add(theme);
  const color = getComputedStyle(document.body).getPropertyValue('--theme-color').trim();
  document
    .querySelectorAll('meta[name="theme-color"]')
    .forEach((meta) => meta.setAttribute('content', color));
}

/** Theme, document language and zoom of the whole page. */
export function usePageSetup(): void {
  const theme = useAppConfig((s) => s.theme);
  useEffect(() => applyTheme(theme), [theme]);

  useEffect(() => {
    const tag = getISOLang();
    if (document.documentElement.lang !== tag) document.documentElement.lang = tag;
    injectFontStylesheet();
    return installZoom();
  }, []);
}
