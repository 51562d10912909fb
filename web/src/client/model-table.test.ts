import { describe, expect, it } from 'vitest';
import { buildModelTable, splitModelRef } from './model-table';
import { BUILTIN_MODELS, knowledgeCutoff, type ModelEntry } from './models';
import { isVisionCapable, timeoutForModel } from './model-props';

describe('splitModelRef', () => {
  it.each([
    ['gpt-4o@openai', ['gpt-4o', 'openai']],
    ['a@b@kivoapi', ['a@b', 'kivoapi']],
    ['plain-model', ['plain-model', undefined]],
  ])('%s', (ref, expected) => {
    expect(splitModelRef(ref)).toEqual(expected);
  });
});

describe('BUILTIN_MODELS', () => {
  it('numbers rows across the whole table in provider order', () => {
    expect(BUILTIN_MODELS[0]).toMatchObject({
      name: 'gpt-3.5-turbo',
      sorted: 1000,
      available: false,
    });
    expect(BUILTIN_MODELS.map((m) => m.sorted)).toEqual(BUILTIN_MODELS.map((_, i) => 1000 + i));
    const azureStart = BUILTIN_MODELS.findIndex((m) => m.provider?.id === 'azure');
    expect(azureStart).toBe(38);
    expect(BUILTIN_MODELS.at(-1)).toMatchObject({
      name: 'gemini-2.5-pro',
      provider: { id: 'ai302', sorted: 15 },
    });
    expect(BUILTIN_MODELS).toHaveLength(
      38 * 2 + 20 + 16 + 11 + 6 + 10 + 7 + 10 + 5 + 25 + 14 + 3 + 14 + 22,
    );
  });
});

describe('buildModelTable', () => {
  const rows = (table: ModelEntry[]) =>
    table.filter((m) => m.available).map((m) => [m.name, m.provider?.id, m.displayName]);

  it('in single-service mode ignores the custom list and marks the default', () => {
    const models: ModelEntry[] = [
      {
        name: 'claude-haiku-5-5',
        available: true,
        sorted: 2,
        provider: { id: 'kivoapi', providerName: 'KivoAPI', providerType: 'kivoapi', sorted: 0 },
      },
    ];
    const table = buildModelTable(models, '-all,+gpt-4o@openai', 'claude-haiku-5-5');
    expect(rows(table)).toEqual([['claude-haiku-5-5', 'kivoapi', 'claude-haiku-5-5']]);
    expect(table[0].isDefault).toBe(true);
  });

  it('with the switch off, "-all" then one named row leaves only that row, under its display name', () => {
    const table = buildModelTable(BUILTIN_MODELS, '-all,gpt-4o@openai=GPT Four', '', false);
    expect(rows(table)).toEqual([['gpt-4o', 'openai', 'GPT Four']]);
  });

  it('a name without a provider enables it at every provider', () => {
    const table = buildModelTable(BUILTIN_MODELS, 'gpt-4o', '', false);
    expect(rows(table).map((r) => r[1])).toEqual(['openai', 'azure', 'ai302']);
  });

  it('an unknown reference adds a custom row that sorts ahead of every built-in provider', () => {
    const table = buildModelTable(BUILTIN_MODELS, 'my-llm@MyHost=Mine', 'my-llm@myhost', false);
    expect(table[0]).toMatchObject({
      name: 'my-llm',
      displayName: 'Mine',
      available: true,
      isDefault: true,
      provider: { id: 'myhost', providerName: 'MyHost', providerType: 'custom' },
    });
    expect(table[0].provider!.sorted).toBeLessThan(0);
    // The same key keeps its order number for the life of the page.
    const again = buildModelTable(BUILTIN_MODELS, 'my-llm@MyHost', '', false);
    expect(again[0].sorted).toBe(table[0].sorted);
  });

  it('ByteDance rows are addressed by their endpoint id', () => {
    const table = buildModelTable(BUILTIN_MODELS, 'Doubao-pro-4k@bytedance=ep-123', '', false);
    expect(rows(table)).toEqual([['ep-123', 'bytedance', 'Doubao-pro-4k']]);
  });

  it('a default without a provider marks the first available row of that name', () => {
    const table = buildModelTable(
      BUILTIN_MODELS,
      '-all,gpt-4o@azure,gpt-4o@ai302',
      'gpt-4o',
      false,
    );
    expect(table.filter((m) => m.isDefault).map((m) => m.provider?.id)).toEqual(['azure']);
  });
});

describe('model properties', () => {
  it.each([
    ['claude-3-5-haiku-20241022', '', false],
    ['claude-3-5-haiku-20241022', 'gpt-3.5-turbo, claude-3-5-haiku-20241022', true],
    ['qwen-vl-max', '', true],
    ['claude-haiku-5-5', '', true],
    ['gpt-4-turbo-preview', '', false],
    ['gpt-4-turbo', '', true],
    ['deepseek-chat', '', false],
  ])('isVisionCapable(%s) with vision models %j is %s', (model, visionModels, expected) => {
    expect(isVisionCapable(model, visionModels)).toBe(expected);
  });

  it.each([
    ['DeepSeek-R1', 300000],
    ['o3-mini', 300000],
    ['dall-e-3', 300000],
    ['gemini-2.0-flash-thinking-exp', 300000],
    ['gpt-4o', 60000],
    ['claude-haiku-5-5', 60000],
  ])('timeoutForModel(%s) is %i', (model, expected) => {
    expect(timeoutForModel(model)).toBe(expected);
  });

  it('knowledge cut-off falls back to the default row', () => {
    expect(knowledgeCutoff('gpt-4o')).toBe('2023-10');
    expect(knowledgeCutoff('claude-haiku-5-5')).toBe('2021-09');
  });
});
