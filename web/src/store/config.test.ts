import { FakeHost } from '../client/fake-host';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import type { ModelEntry } from '../client/models';
import {
  getKeyval,
  loadPage,
  resetStorage,
  seedEnvelope,
  settle,
  whenHydrated,
} from '../utils/test-page';
import { ModalConfigValidator, TTSConfigValidator } from './model-config';

async function loadConfig() {
  return loadPage(async () => {
    const config = await import('./config');
    await whenHydrated(config.useAppConfig);
    await settle();
    return config;
  });
}

const kivo = (name: string, extra: Partial<ModelEntry> = {}): ModelEntry => ({
  name,
  available: true,
  sorted: 1,
  provider: { id: 'kivoapi', providerName: 'KivoAPI', providerType: 'kivoapi', sorted: 0 },
  ...extra,
});

// A configuration as release 4.x stored it, with a user's own choices.
function storedConfig(extra: Record<string, unknown> = {}) {
  return {
    lastUpdate: 1700000000000,
    submitKey: 'Ctrl + Enter',
    theme: 'dark',
    customModels: '+my-model',
    models: [kivo('claude-haiku-5-5')],
    modelConfig: {
      model: 'claude-haiku-5-5',
      providerName: 'OpenAI',
      temperature: 1.5,
      compressModel: 'x',
      compressProviderName: 'y',
      template: 'custom {{input}}',
    },
    _hasHydrated: true,
    ...extra,
  };
}

describe('ConfigStore migrations and load merge', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('4.4 comes back with Enter, no custom list and the service provider, keeping its model', async () => {
    await seedEnvelope(StoreKey.Config, storedConfig(), 4.4);
    const { useAppConfig } = await loadConfig();
    const state = useAppConfig.getState();
    expect(state).toMatchObject({ submitKey: 'Enter', customModels: '', theme: 'dark' });
    expect(state.modelConfig).toMatchObject({
      model: 'claude-haiku-5-5',
      providerName: 'KivoAPI',
      temperature: 1.5,
      compressModel: 'x',
      template: 'custom {{input}}',
      // Fields added after the stored release take their defaults.
      imageModel: '',
      imageQuality: 'low',
      effort: 'auto',
    });
    expect(JSON.parse((await getKeyval(StoreKey.Config))!).version).toBe(4.5);
  });

  it('4.1 also loses its model and gets the built-in model table', async () => {
    await seedEnvelope(StoreKey.Config, storedConfig(), 4.1);
    const { useAppConfig } = await loadConfig();
    const { BUILTIN_MODELS } = await import('../client/models');
    const state = useAppConfig.getState();
    expect(state.modelConfig.model).toBe('');
    expect(state.models).toHaveLength(BUILTIN_MODELS.length);
    expect(state.models.every((m) => m.available === false)).toBe(true);
  });

  it('3.3 runs the whole chain', async () => {
    await seedEnvelope(
      StoreKey.Config,
      storedConfig({
        enableAutoGenerateTitle: false,
        modelConfig: { model: 'gpt-4', template: '{{input}}', sendMemory: false, top_p: 0.3 },
      }),
      3.3,
    );
    const { useAppConfig } = await loadConfig();
    const state = useAppConfig.getState();
    expect(state).toMatchObject({
      submitKey: 'Enter',
      customModels: '',
      enableAutoGenerateTitle: true,
      dontShowMaskSplashScreen: false,
    });
    expect(state.lastUpdate).toBeGreaterThan(1700000000000);
    expect(state.modelConfig).toMatchObject({
      model: '',
      providerName: 'KivoAPI',
      sendMemory: true,
      top_p: 1,
      historyMessageCount: 4,
      compressMessageLengthThreshold: 1000,
      enableInjectSystemPrompts: true,
      template: '{{input}}',
      compressModel: '',
    });
  });

  it('keeps exactly one model row per name and provider across restarts', async () => {
    const gpt4o = {
      ...kivo('gpt-4o'),
      provider: { id: 'openai', providerName: 'OpenAI', providerType: 'openai', sorted: 1 },
    };
    await seedEnvelope(
      StoreKey.Config,
      storedConfig({ models: [kivo('claude-haiku-5-5'), { ...gpt4o, available: true }] }),
      4.5,
    );
    await loadConfig();
    const { useAppConfig } = await loadConfig();
    const keys = useAppConfig.getState().models.map((m) => `${m.name}@${m.provider?.id}`);
    expect(new Set(keys).size).toBe(keys.length);
    const stored = useAppConfig
      .getState()
      .models.find((m) => m.name === 'gpt-4o' && m.provider?.id === 'openai');
    expect(stored?.available).toBe(true);
    expect(keys.at(-1)).toBe('claude-haiku-5-5@kivoapi');
  });

  it('reset returns every setting to its default', async () => {
    await seedEnvelope(StoreKey.Config, storedConfig(), 4.5);
    const { useAppConfig } = await loadConfig();
    useAppConfig.getState().reset();
    expect(useAppConfig.getState()).toMatchObject({
      theme: 'auto',
      submitKey: 'Enter',
      fontSize: 14,
    });
    expect(useAppConfig.getState().modelConfig).toMatchObject({ model: '', temperature: 0.5 });
  });
});

describe('ConfigStore model merge', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    new FakeHost(() => ({})).install();
  });
  afterEach(() => {
    FakeHost.uninstall();
    vi.restoreAllMocks();
  });

  it('outside the desktop program keeps every service model available', async () => {
    FakeHost.uninstall();
    const { useAppConfig } = await loadConfig();
    useAppConfig.getState().mergeModels([kivo('model-a'), kivo('claude-haiku-5-5')]);
    const service = useAppConfig.getState().models.filter((m) => m.provider?.id === 'kivoapi');
    expect(service.map((m) => m.available)).toEqual([true, true]);
  });

  it('marks only the allowed desktop models available and picks one for an unknown model', async () => {
    const { useAppConfig } = await loadConfig();
    useAppConfig.getState().update((s) => (s.modelConfig.model = 'gone-model'));
    useAppConfig.getState().mergeModels([
      kivo('gpt-4o-mini'),
      kivo(' Claude-Haiku-5-5 '),
      kivo('gpt-4o', {
        provider: { id: 'openai', providerName: 'OpenAI', providerType: 'openai', sorted: 1 },
      }),
    ]);

    const { models, modelConfig } = useAppConfig.getState();
    const service = models.filter((m) => m.provider?.id === 'kivoapi');
    expect(service.map((m) => [m.name, m.available])).toEqual([
      ['gpt-4o-mini', false],
      [' Claude-Haiku-5-5 ', true],
    ]);
    expect(models.filter((m) => m.available)).toHaveLength(1);
    expect(modelConfig).toMatchObject({ model: ' Claude-Haiku-5-5 ', providerName: 'KivoAPI' });
  });

  it('with only names that are not allowed, nothing is available and the first model is chosen', async () => {
    const { useAppConfig } = await loadConfig();
    useAppConfig.getState().mergeModels([kivo('model-a'), kivo('model-b')]);
    const { models, modelConfig } = useAppConfig.getState();
    expect(models.some((m) => m.available)).toBe(false);
    expect(modelConfig.model).toBe('model-a');
  });

  it('leaves an image model or a listed model chosen, and ignores empty or foreign lists', async () => {
    const { useAppConfig } = await loadConfig();
    useAppConfig.getState().update((s) => (s.modelConfig.model = 'gpt-image-2.5-flare'));
    useAppConfig.getState().mergeModels([kivo('claude-haiku-5-5')]);
    expect(useAppConfig.getState().modelConfig.model).toBe('gpt-image-2.5-flare');

    const before = useAppConfig.getState().models;
    useAppConfig.getState().mergeModels([]);
    useAppConfig.getState().mergeModels([{ ...kivo('x'), provider: undefined }]);
    expect(useAppConfig.getState().models).toBe(before);
  });

  it('loadImageModels keeps the allowed ones, or all when none is allowed, and survives failures', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { useAppConfig } = await loadConfig();
    const { registerProviderClient } = await import('../client/api');
    let answer: () => Promise<ModelEntry[]> = async () => [
      kivo('flux-1'),
      kivo('GPT-image-2.5-flare'),
    ];
    registerProviderClient('KivoAPI', () => ({ imageModels: () => answer() }) as never);

    await useAppConfig.getState().loadImageModels();
    expect(useAppConfig.getState().imageModels.map((m) => m.name)).toEqual(['GPT-image-2.5-flare']);

    answer = async () => [kivo('flux-1')];
    await useAppConfig.getState().loadImageModels();
    expect(useAppConfig.getState().imageModels.map((m) => m.name)).toEqual(['flux-1']);

    answer = async () => {
      throw new Error('offline');
    };
    await useAppConfig.getState().loadImageModels();
    expect(useAppConfig.getState().imageModels.map((m) => m.name)).toEqual(['flux-1']);
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] load image models failed');
  });
});

describe('value checks', () => {
  it.each([
    ['temperature', 1.5, 1.5],
    ['temperature', 3, 2],
    ['temperature', Number.NaN, 1],
    ['top_p', -1, 0],
    ['max_tokens', 600000, 512000],
    ['max_tokens', Number.parseInt(''), 1024],
    ['presence_penalty', -5, -2],
    ['frequency_penalty', 'abc', 0],
  ] as const)('%s of %s stores %s', (field, value, expected) => {
    expect(ModalConfigValidator[field](value)).toBe(expected);
  });

  it('clamps the speech speed', () => {
    expect([0.1, 2, 9, Number.NaN].map(TTSConfigValidator.speed)).toEqual([0.25, 2, 4, 1]);
  });
});
