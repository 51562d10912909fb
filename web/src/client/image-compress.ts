// Pictures that travel in requests or stay in messages are re-encoded as JPEG data URLs small
// enough for a request body and for the stored conversation.

/** Pictures pasted or picked for the chat, and those sent inline to a model. */
export const MAX_IMAGE_URL_LENGTH = 262144;
/** Pictures added through the file dialog. */
export const MAX_ATTACHED_IMAGE_URL_LENGTH = 1048576;

const START_QUALITY = 0.9;
const LOWEST_QUALITY_STEP = 0.5;
const QUALITY_STEP = 0.1;
const SHRINK = 0.9;

async function loadImage(blob: Blob): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(blob);
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    return image;
  } finally {
    URL.revokeObjectURL(url);
  }
}

// HEIC photos (from phones) are not decoded by the web view; the converter is large, so it is
// loaded only for them.
async function decodableBlob(blob: Blob): Promise<Blob> {
  if (!blob.type.toLowerCase().includes('heic')) return blob;
  const { default: heic2any } = await import('heic2any');
  const converted = await heic2any({ blob, toType: 'image/jpeg' });
  return Array.isArray(converted) ? converted[0] : converted;
}

/**
 * A JPEG data URL of at most `limit` characters: the quality goes down first (0.9 to 0.4),
 * then both sides shrink by a tenth per round.
 */
export async function compressImage(
  blob: Blob,
  limit: number = MAX_IMAGE_URL_LENGTH,
): Promise<string> {
  const image = await loadImage(await decodableBlob(blob));
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no canvas to compress the image');
  let width = image.naturalWidth;
  let height = image.naturalHeight;
  if (!width || !height) throw new Error('the image has no size');
  let quality = START_QUALITY;
  for (;;) {
    canvas.width = Math.max(1, Math.round(width));
    canvas.height = Math.max(1, Math.round(height));
    // JPEG has no transparency: transparent pixels would otherwise come out black.
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    const dataUrl = canvas.toDataURL('image/jpeg', quality);
    if (dataUrl.length <= limit) return dataUrl;
    if (canvas.width === 1 && canvas.height === 1) {
      throw new Error('the image cannot be made small enough');
    }
    if (quality > LOWEST_QUALITY_STEP) {
      quality -= QUALITY_STEP;
    } else {
      width *= SHRINK;
      height *= SHRINK;
    }
  }
}
