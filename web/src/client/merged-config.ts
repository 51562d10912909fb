import { useAppConfig } from '../store/config';
import { useChatStore } from '../store/chat';
import type { ChatRequest } from './api';

/** A call's settings: configuration store, then the current session's mask, then the request. */
export function mergedModelConfig(request: ChatRequest) {
  return {
    ...useAppConfig.getState().modelConfig,
    ...useChatStore.getState().currentSession().mask.modelConfig,
    model: request.config.model,
    ...(request.config.providerName && { providerName: request.config.providerName }),
  };
}
