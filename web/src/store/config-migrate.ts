import { BUILTIN_MODELS } from '../client/models';
import { deepClone } from '../utils/clone';
import { getClientConfig } from '../utils/client-config';
import { DEFAULT_INPUT_TEMPLATE } from '../constants';
import { defaultModelConfig, type ModelConfig } from './model-config';
import type { ConfigState } from './config';

/** Brings a stored configuration of any older version up to the current one. */
export function migrateConfigState(persistedState: unknown, version: number): ConfigState {
  const state = persistedState as ConfigState;
  state.modelConfig = (state.modelConfig ?? {}) as ModelConfig;
  const mc = state.modelConfig;

  if (version < 3.4) {
    mc.sendMemory = true;
    mc.historyMessageCount = 4;
    mc.compressMessageLengthThreshold = 1000;
    mc.frequency_penalty = 0;
    mc.top_p = 1;
    mc.template = DEFAULT_INPUT_TEMPLATE;
    state.dontShowMaskSplashScreen = false;
    state.hideBuiltinMasks = false;
  }
  if (version < 3.5) state.customModels = 'claude,claude-100k';
  if (version < 3.6) mc.enableInjectSystemPrompts = true;
  if (version < 3.7) state.enableAutoGenerateTitle = true;
  if (version < 3.8) state.lastUpdate = Date.now();
  if (version < 3.9) {
    if (mc.template === DEFAULT_INPUT_TEMPLATE || mc.template === undefined) {
      mc.template = getClientConfig().template ?? DEFAULT_INPUT_TEMPLATE;
    }
  }
  if (version < 4.1) {
    mc.compressModel = '';
    mc.compressProviderName = '';
  }

  // The single-service build keeps no custom list and talks to the service only.
  state.customModels = '';
  mc.providerName = 'KivoAPI';
  if (version < 4.2) {
    mc.model = '';
    state.models = deepClone(BUILTIN_MODELS) as ConfigState['models'];
  }

  if (version < 4.3) {
    const defaults = defaultModelConfig();
    mc.imageModel = '';
    mc.imageQuality = defaults.imageQuality;
    mc.imageSize = defaults.imageSize;
    mc.imageFormat = defaults.imageFormat;
    mc.imageCount = defaults.imageCount;
  }
  if (version < 4.4) state.submitKey = 'Ctrl + Enter';
  if (version < 4.5) state.submitKey = 'Enter';

  return state;
}
