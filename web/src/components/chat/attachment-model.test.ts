import { describe, expect, it } from 'vitest';
import type { ModelEntry } from '../../client/models';
import { modelForAttachments } from './attachment-model';

const entry = (name: string, available = true, providerId = 'kivoapi'): ModelEntry => ({
  name,
  available,
  sorted: 0,
  provider: { id: providerId, providerName: 'KivoAPI', providerType: 'kivoapi', sorted: 0 },
});

const table = [
  entry('deepseek-v3.2'),
  entry('gpt-4o', false),
  entry('gpt-4.1', true, 'openai'),
  entry('claude-sonnet-5'),
  entry('gemini-2.5-pro'),
];

describe('the model that reads attached documents', () => {
  it.each([
    [
      'a text-only model moves to the first available reading one',
      'deepseek-v3.2',
      '',
      true,
      'claude-sonnet-5',
    ],
    ['a model that reads them stays', 'claude-haiku-5-5', '', true, undefined],
    ['an image model stays', 'gpt-image-2', '', true, undefined],
    [
      'a model listed as reading images stays',
      'deepseek-v3.2',
      'x, deepseek-v3.2',
      true,
      undefined,
    ],
    ['with several services any provider counts', 'deepseek-v3.2', '', false, 'gpt-4.1'],
  ])('%s', (_, current, visionModels, singleService, expected) => {
    expect(modelForAttachments(current, table, visionModels, singleService)?.name).toBe(expected);
  });

  it('no reading model available changes nothing', () => {
    expect(modelForAttachments('deepseek-v3.2', [entry('deepseek-v3.2')], '')).toBeUndefined();
  });
});
