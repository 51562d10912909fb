import { DESKTOP_FALLBACK_IMAGE_MODEL, type ModelEntry } from '../client/models';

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

interface ImageModelChoice {
  model: string;
  providerName: string;
  imageModel?: string;
}

/**
 * The settings an image request runs with: the session's own when its model makes pictures,
 * else the preferred, first available or first listed image model, else the fallback.
 */
export function resolveImageModel<T extends ImageModelChoice>(
  config: T,
  imageModels: readonly ModelEntry[],
): T {
  if (isImageModel(config.model)) return config;
  const preferred = config.imageModel
    ? imageModels.find((entry) => entry.name === config.imageModel)
    : undefined;
  const chosen =
    preferred ?? imageModels.find((entry) => entry.available !== false) ?? imageModels[0];
  if (!chosen) return { ...config, model: DESKTOP_FALLBACK_IMAGE_MODEL };
  return {
    ...config,
    model: chosen.name,
    providerName: chosen.provider?.providerName || config.providerName,
  };
}
