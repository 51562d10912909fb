// Images sent to a model are re-encoded as JPEG data URLs small enough for a request body.

export const MAX_IMAGE_URL_LENGTH = 262144;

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

/** A JPEG data URL of at most 262144 characters: lower quality first, then smaller sides. */
export async function compressImage(blob: Blob): Promise<string> {
  const image = await loadImage(blob);
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no canvas to compress the image');
  let width = image.naturalWidth;
  let height = image.naturalHeight;
  let quality = 0.9;
  for (;;) {
    canvas.width = width;
    canvas.height = height;
    context.clearRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    const dataUrl = canvas.toDataURL('image/jpeg', quality);
    if (dataUrl.length <= MAX_IMAGE_URL_LENGTH) return dataUrl;
    if (quality > 0.5) {
      quality -= 0.1;
    } else {
      width *= 0.9;
      height *= 0.9;
    }
  }
}
