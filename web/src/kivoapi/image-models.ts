const IMAGE_MODEL_PREFIXES = [
  'gpt-image',
  'chatgpt-image',
  'dall-e',
  'dalle',
  'imagen',
  'flux',
  'ideogram',
  'recraft',
];

/** Whether a model name names an image model rather than a chat model. */
export function isImageModel(model: string | undefined): boolean {
  const name = (model ?? '').trim().toLowerCase();
  return IMAGE_MODEL_PREFIXES.some((prefix) => name.startsWith(prefix));
}
