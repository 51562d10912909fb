import { toBlob } from 'html-to-image';

// A transparent pixel stands in for a picture that cannot be fetched or decoded (a service
// address that refuses the page, a broken data URL): one bad image must not lose the export.
export const BLANK_PIXEL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

function blankBrokenImage(event: Event | string) {
  const target = typeof event === 'string' ? null : event.target;
  if (target instanceof HTMLImageElement) target.src = BLANK_PIXEL;
}

/** Draws an element of the page into a PNG. */
export async function renderPng(node: HTMLElement): Promise<Blob> {
  const blob = await toBlob(node, {
    imagePlaceholder: BLANK_PIXEL,
    onImageErrorHandler: blankBrokenImage,
    // Service files share one path and differ only in their query: without it every
    // file would be drawn as the first one fetched.
    includeQueryParams: true,
  });
  if (!blob) throw new Error('the picture could not be encoded');
  return blob;
}
