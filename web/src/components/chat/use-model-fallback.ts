import { useEffect } from 'react';
import { isImageModel } from '../../kivoapi/image-models';
import { useAppConfig, useChatStore, type SessionRecord } from '../../store';
import { showToast } from '../ui/toast-store';

/** Moves the session to the service's default model when its own model is not offered. */
export function useModelFallback(session: SessionRecord): void {
  const models = useAppConfig((s) => s.models);
  const imageModels = useAppConfig((s) => s.imageModels);
  const current = session.mask.modelConfig.model;

  useEffect(() => {
    const offered = models.filter((m) => m.available && m.provider?.id === 'kivoapi');
    if (offered.length === 0) return;
    if (offered.some((m) => m.name === current)) return;
    if (imageModels.some((m) => m.name === current) || isImageModel(current)) return;
    const next = offered.find((m) => m.isDefault) ?? offered[0];
    const providerName = next.provider?.providerName ?? 'KivoAPI';
    useChatStore.getState().updateTargetSession(session, (s) => {
      s.mask.modelConfig.model = next.name;
      s.mask.modelConfig.providerName = providerName;
    });
    showToast(providerName === 'ByteDance' ? (next.displayName ?? next.name) : next.name);
  }, [models, imageModels, current, session]);
}
