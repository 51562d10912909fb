const AUDIO = /\.(aac|mp3|opus|wav)$/;
const VIDEO = /\.(3gp|3g2|webm|ogv|mpeg|mp4|avi)$/;

export type LinkKind = 'audio' | 'video' | 'in-app' | 'external';

/** How a link in a message is shown; endings are compared as written. */
export function linkKind(href: string): LinkKind {
  if (AUDIO.test(href)) return 'audio';
  if (VIDEO.test(href)) return 'video';
  if (href.toLowerCase().startsWith('/#')) return 'in-app';
  return 'external';
}
