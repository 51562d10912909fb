// The interface's Noto Sans faces come from the page's own fonts, so nothing is fetched from
// a web-font service: the program works offline and tells no third party it started.
const FONT_STYLESHEET = '/google-fonts/css2.css?family=Noto+Sans:wght@300;400;700;900&display=swap';

/** Adds the Noto Sans stylesheet once. */
export function injectFontStylesheet(): void {
  if (document.querySelector('link[data-font="noto-sans"]')) return;
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = FONT_STYLESHEET;
  link.dataset.font = 'noto-sans';
  document.head.appendChild(link);
}
