// The choices of the Stability image page.

export const SD_MODELS = [
  { name: 'Stable Image Ultra', value: 'ultra' },
  { name: 'Stable Image Core', value: 'core' },
  { name: 'Stable Diffusion 3', value: 'sd3' },
] as const;

export const SD3_VERSIONS = ['sd3-medium', 'sd3-large', 'sd3-large-turbo'] as const;

export const ASPECT_RATIOS = [
  '1:1',
  '16:9',
  '21:9',
  '2:3',
  '3:2',
  '4:5',
  '5:4',
  '9:16',
  '9:21',
] as const;

// The core model's styles, with the name of each one's text.
export const CORE_STYLES = [
  { value: '3d-model', name: 'D3Model' },
  { value: 'analog-film', name: 'AnalogFilm' },
  { value: 'anime', name: 'Anime' },
  { value: 'cinematic', name: 'Cinematic' },
  { value: 'comic-book', name: 'ComicBook' },
  { value: 'digital-art', name: 'DigitalArt' },
  { value: 'enhance', name: 'Enhance' },
  { value: 'fantasy-art', name: 'FantasyArt' },
  { value: 'isometric', name: 'Isometric' },
  { value: 'line-art', name: 'LineArt' },
  { value: 'low-poly', name: 'LowPoly' },
  { value: 'modeling-compound', name: 'ModelingCompound' },
  { value: 'neon-punk', name: 'NeonPunk' },
  { value: 'origami', name: 'Origami' },
  { value: 'photographic', name: 'Photographic' },
  { value: 'pixel-art', name: 'PixelArt' },
  { value: 'tile-texture', name: 'TileTexture' },
] as const;

export const OUTPUT_FORMATS = ['png', 'jpeg', 'webp'] as const;

export const MAX_SEED = 4294967294;

/** A seed as typed: a whole number from 0 to 4294967294, else nothing (a random seed). */
export function readSeed(text: string): number | undefined {
  if (!/^\d+$/.test(text.trim())) return undefined;
  const seed = Number(text.trim());
  return seed <= MAX_SEED ? seed : undefined;
}
