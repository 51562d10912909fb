import { StoreKey, STORE_VERSION } from '../constants';
import { ClientApi } from '../client/api';
import { modelKey } from '../client/model-table';
import { BUILTIN_MODELS, isDesktopAllowedModel, type ModelEntry } from '../client/models';
import { ModelProvider, ServiceProvider } from '../client/providers';
import { isDesktopApp } from '../host';
import { isImageModel } from '../kivoapi/image-models';
import { deepClone } from '../utils/clone';
import { migrateConfigState } from './config-migrate';
import {
  defaultModelConfig,
  DEFAULT_MODEL_CONFIG,
  type ModelConfig,
  type RealtimeConfig,
  type SubmitKey,
  type Theme,
  type TTSConfig,
} from './model-config';
import { createPersistStore, type PersistedState } from './persist';

const PAGE_LOADED_AT = Date.now();

export function defaultConfigState() {
  return {
    lastUpdate: PAGE_LOADED_AT,
    submitKey: 'Enter' as SubmitKey,
    avatar: '1f603',
    fontSize: 14,
    fontFamily: '',
    theme: 'auto' as Theme,
    // The page always runs inside the desktop host's window.
    tightBorder: true,
    sendPreviewBubble: true,
    enableAutoGenerateTitle: true,
    sidebarWidth: 300,
    enableArtifacts: true,
    enableCodeFold: true,
    disablePromptHint: false,
    dontShowMaskSplashScreen: false,
    // A desktop notification when a reply finishes while the window is in the background.
    replyNotifications: true,
    hideBuiltinMasks: false,
    customModels: '',
    models: deepClone(BUILTIN_MODELS) as ModelEntry[],
    imageModels: [] as ModelEntry[],
    modelConfig: { ...DEFAULT_MODEL_CONFIG } as ModelConfig,
    ttsConfig: {
      enable: false,
      autoplay: false,
      engine: 'OpenAI-TTS',
      model: 'tts-1',
      voice: 'alloy',
      speed: 1,
    } as TTSConfig,
    realtimeConfig: {
      enable: false,
      provider: 'OpenAI',
      model: 'gpt-4o-realtime-preview-2024-10-01',
      apiKey: '',
      azure: { endpoint: '', deployment: '' },
      temperature: 0.9,
      voice: 'alloy',
    } as RealtimeConfig,
  };
}

export type ConfigState = ReturnType<typeof defaultConfigState>;

/** Stored models over the defaults: same key replaces, unknown stored rows are appended. */
export function mergeStoredModels(
  defaults: readonly ModelEntry[],
  stored: readonly ModelEntry[] | undefined,
): ModelEntry[] {
  const byKey = new Map<string, ModelEntry>();
  for (const row of defaults) byKey.set(modelKey(row), row);
  for (const row of stored ?? []) byKey.set(modelKey(row), row);
  return [...byKey.values()];
}

/** Lays a stored configuration over the current (default) one. */
export function mergeConfigState<S extends ConfigState>(persisted: unknown, current: S): S {
  if (!persisted || typeof persisted !== 'object') return current;
  const stored = persisted as Partial<ConfigState>;
  const storedModelConfig: Partial<ModelConfig> = stored.modelConfig ?? {};
  const defaults = defaultModelConfig();
  const modelConfig: ModelConfig = {
    ...current.modelConfig,
    ...storedModelConfig,
    imageModel: storedModelConfig.imageModel ?? '',
    imageQuality: storedModelConfig.imageQuality ?? defaults.imageQuality,
    imageSize: storedModelConfig.imageSize ?? defaults.imageSize,
    imageFormat: storedModelConfig.imageFormat ?? defaults.imageFormat,
    imageCount: storedModelConfig.imageCount ?? defaults.imageCount,
  };
  return {
    ...current,
    ...stored,
    models: mergeStoredModels(current.models, stored.models),
    modelConfig,
  };
}

export const useAppConfig = createPersistStore(
  defaultConfigState(),
  (set, get) => ({
    reset() {
      set(() => ({ ...defaultConfigState(), modelConfig: { ...DEFAULT_MODEL_CONFIG } }));
    },

    /** Folds the service's chat models into the table and repairs the chosen model. */
    mergeModels(serverModels: ModelEntry[]) {
      if (!serverModels || serverModels.length === 0) return;
      const kept = serverModels.filter((m) => m.provider?.id === 'kivoapi').map((m) => ({ ...m }));
      if (kept.length === 0) return;

      // The desktop program offers only the allowed few.
      if (isDesktopApp()) for (const m of kept) m.available = isDesktopAllowedModel(m.name);

      const index = new Map<string, ModelEntry>();
      for (const m of get().models) index.set(modelKey(m), { ...m, available: false });
      for (const m of kept) index.set(modelKey(m), m);

      const modelConfig = { ...get().modelConfig };
      const current = modelConfig.model;
      if (!isImageModel(current) && !kept.some((m) => m.name === current)) {
        const choice = kept.find((m) => m.available !== false) ?? kept[0];
        modelConfig.model = choice.name;
        modelConfig.providerName = ServiceProvider.KivoAPI;
      }
      set(() => ({ models: [...index.values()], modelConfig }));
    },

    /** Fetches the service's image models; the list stays as it was on any failure. */
    async loadImageModels() {
      try {
        // Loaded on use: the context reads the chat store, which reads this one.
        const { requestContext } = await import('./request-context');
        const client = new ClientApi(ModelProvider.KivoAPI, requestContext()).llm;
        const models = await client.imageModels?.();
        if (!models || models.length === 0) return;
        const allowed = isDesktopApp() ? models.filter((m) => isDesktopAllowedModel(m.name)) : [];
        set(() => ({ imageModels: allowed.length > 0 ? allowed : models }));
      } catch (error) {
        console.error('[KivoAPI] load image models failed', error);
      }
    },
  }),
  {
    name: StoreKey.Config,
    version: STORE_VERSION[StoreKey.Config],
    migrate: migrateConfigState,
    merge: (persisted, current) =>
      mergeConfigState(persisted, current as PersistedState<ConfigState, object>) as typeof current,
  },
);

export type AppConfig = ReturnType<typeof useAppConfig.getState>;
