/** The preview's document: the code plus a script that reports the body's height upwards. */
export function previewDocument(code: string, frameId: string): string {
  const script = `<script>window.addEventListener("DOMContentLoaded",function(){new ResizeObserver(function(){parent.postMessage({id:${JSON.stringify(
    frameId,
  )},height:document.body.clientHeight},"*")}).observe(document.body)})</script>`;
  const doctype = '<!DOCTYPE html>';
  const at = code.indexOf(doctype);
  if (at < 0) return script + code;
  const end = at + doctype.length;
  return code.slice(0, end) + script + code.slice(end);
}

export const PREVIEW_DEFAULT_HEIGHT = 600;
export const PREVIEW_EXTRA_HEIGHT = 40;

/** The frame's height from what the caller asked and what the content reported. */
export function previewHeight(
  autoHeight: boolean,
  height: number | string | undefined,
  contentHeight: number,
): number | string {
  if (!autoHeight) return height ?? PREVIEW_DEFAULT_HEIGHT;
  if (typeof height === 'string') return height;
  return Math.min(contentHeight + PREVIEW_EXTRA_HEIGHT, height ?? PREVIEW_DEFAULT_HEIGHT);
}

/** The page's own title, read without running any of it; empty when it has none. */
export function previewTitle(code: string): string {
  return new DOMParser().parseFromString(code, 'text/html').title;
}
