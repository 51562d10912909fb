import { describe, expect, it } from 'vitest';
import type { ModelEntry } from '../client/models';
import { isImageModel, resolveImageModel } from './image-models';

const kivo = { id: 'kivoapi', providerName: 'KivoAPI', providerType: 'kivoapi', sorted: 1 };
const entry = (name: string, available = true, provider?: typeof kivo): ModelEntry => ({
  name,
  available,
  sorted: 1,
  ...(provider && { provider }),
});

describe('isImageModel', () => {
  it.each([
    [' GPT-Image-1 ', true],
    ['chatgpt-image-latest', true],
    ['dall-e-3', true],
    ['flux-pro', true],
    ['Recraft-v3', true],
    ['gpt-4o', false],
    ['my-flux', false],
    ['', false],
  ])('%j is %s', (name, expected) => expect(isImageModel(name)).toBe(expected));
});

describe('resolveImageModel', () => {
  const base = { model: 'claude-haiku-5-5', providerName: 'Custom', imageModel: '' };
  it.each([
    [
      'a session on an image model keeps it',
      { ...base, model: 'dall-e-3' },
      [entry('flux')],
      'dall-e-3',
      'Custom',
    ],
    [
      'the preferred model when listed',
      { ...base, imageModel: 'b' },
      [entry('a'), entry('b', true, kivo)],
      'b',
      'KivoAPI',
    ],
    [
      'a preferred model not listed gives the first available',
      { ...base, imageModel: 'z' },
      [entry('a', false), entry('c')],
      'c',
      'Custom',
    ],
    [
      'the first entry when none is available',
      base,
      [entry('a', false), entry('b', false)],
      'a',
      'Custom',
    ],
    ['the desktop image model when none is listed', base, [], 'gpt-image-2.5-flare', 'Custom'],
  ])('%s', (_name, config, models, model, provider) => {
    expect(resolveImageModel(config, models)).toMatchObject({ model, providerName: provider });
  });
});
