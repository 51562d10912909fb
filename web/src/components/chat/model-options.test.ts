import { describe, expect, it } from 'vitest';
import type { ModelEntry } from '../../client/models';
import {
  groupedModelOptions,
  offeredModels,
  pickerModels,
  shownModelRef,
  summaryModelOptions,
} from './model-options';

const entry = (name: string, providerId: string, available = true, displayName?: string) =>
  ({
    name,
    displayName,
    available,
    sorted: 0,
    provider: {
      id: providerId,
      providerName: providerId === 'kivoapi' ? 'KivoAPI' : 'OpenAI',
      providerType: providerId,
      sorted: 0,
    },
  }) as ModelEntry;

const TABLE = [
  entry('claude-haiku-5-5', 'kivoapi', true, 'Claude Haiku 5.5'),
  entry('gpt-5', 'kivoapi', false),
  entry('gpt-4o', 'openai', true),
  entry('deepseek-v3', 'kivoapi', true),
];

describe('model choices', () => {
  it('offer only available service models in single-service mode', () => {
    expect(offeredModels(TABLE, true).map((m) => m.name)).toEqual([
      'claude-haiku-5-5',
      'deepseek-v3',
    ]);
    expect(offeredModels(TABLE, false).map((m) => m.name)).toEqual([
      'claude-haiku-5-5',
      'gpt-4o',
      'deepseek-v3',
    ]);
  });

  it('group by provider with "name@provider" values and display names', () => {
    expect(groupedModelOptions(offeredModels(TABLE, false))).toEqual([
      {
        providerName: 'KivoAPI',
        options: [
          { value: 'claude-haiku-5-5@KivoAPI', label: 'Claude Haiku 5.5' },
          { value: 'deepseek-v3@KivoAPI', label: 'deepseek-v3' },
        ],
      },
      { providerName: 'OpenAI', options: [{ value: 'gpt-4o@OpenAI', label: 'gpt-4o' }] },
    ]);
  });

  it('label summary models with their provider in parentheses', () => {
    expect(summaryModelOptions([TABLE[0]])).toEqual([
      { value: 'claude-haiku-5-5@KivoAPI', label: 'Claude Haiku 5.5(KivoAPI)' },
    ]);
  });

  it.each([
    ['deepseek-v3', 'deepseek-v3@KivoAPI'],
    // Not offered: the first offered model is shown.
    ['gpt-5', 'claude-haiku-5-5@KivoAPI'],
    ['', 'claude-haiku-5-5@KivoAPI'],
  ])('show %j as %s', (model, shown) => {
    const groups = groupedModelOptions(offeredModels(TABLE, true));
    expect(shownModelRef(model, 'KivoAPI', groups)).toBe(shown);
  });

  it('show the configured name when nothing is offered', () => {
    expect(shownModelRef('gpt-5', 'KivoAPI', [])).toBe('gpt-5@KivoAPI');
  });
});

describe('the models a picker offers', () => {
  const builtin = [
    { ...entry('claude-3-5-sonnet', 'anthropic', false), displayName: undefined },
    entry('gpt-4o', 'openai', false),
    entry('claude-haiku-5-5', 'kivoapi', true),
  ];

  it('makes built-in rows of other providers available through the custom list', () => {
    const offered = pickerModels(builtin, ',+claude-3-5-sonnet@anthropic', false);
    expect(offered.map((m) => `${m.name}@${m.provider?.id}`)).toEqual([
      'claude-3-5-sonnet@anthropic',
      'claude-haiku-5-5@kivoapi',
    ]);
  });

  it("offers only the service's models, whatever the custom list, with one service", () => {
    const offered = pickerModels(builtin, '+all', true);
    expect(offered.map((m) => m.name)).toEqual(['claude-haiku-5-5']);
  });
});
