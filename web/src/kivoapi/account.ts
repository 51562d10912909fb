// The service account on the page: connecting through the system browser, balance text and
// the service's model lists.
import { clientForProvider } from '../client/api';
import { serviceApiBase, serviceOrigin } from '../client/provider-paths';
import '../client/register-clients';
import { invoke, isDesktopApp } from '../host';
import { useAccessStore, type DeviceUserResponse } from '../store/access';
import { useAppConfig } from '../store/config';

export const DEVICE_LOGIN_TIMEOUT_SECS = 300;

export interface DeviceLoginResult {
  token: string;
  user: DeviceUserResponse;
}

function loginState(): string {
  const bytes = new Uint8Array(16);
  if (globalThis.crypto?.getRandomValues) {
    globalThis.crypto.getRandomValues(bytes);
  } else {
    for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
  }
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

/** Signs in through the browser; nothing outside the desktop program. */
export async function startDeviceLogin(): Promise<DeviceLoginResult | undefined> {
  if (!isDesktopApp()) return undefined;
  const result = await invoke<DeviceLoginResult>('device_login', {
    baseUrl: serviceApiBase(),
    state: loginState(),
    timeoutSecs: DEVICE_LOGIN_TIMEOUT_SECS,
  });
  useAccessStore.setState({ kivoapiToken: result.token, kivoapiUser: result.user });
  await reloadServiceModels();
  return result;
}

/** Opens a page of the service's web site in the system browser. */
export async function openServicePage(path = ''): Promise<void> {
  const url = serviceOrigin() + path;
  if (isDesktopApp()) {
    try {
      await invoke('open_browser', { url });
      return;
    } catch (error) {
      console.error('[KivoAPI] open_browser failed', error);
    }
  }
  window.open(url, '_blank');
}

/** Loads the service's chat and image models; the number of chat models, 0 on failure. */
export async function reloadServiceModels(): Promise<number> {
  try {
    const config = useAppConfig.getState();
    const models = await clientForProvider(config.modelConfig.providerName).llm.models();
    if (!models || models.length === 0) {
      console.warn('[KivoAPI] không có model nào từ server');
      return 0;
    }
    config.mergeModels(models);
    console.log('[KivoAPI] đã tải ' + models.length + ' model');
    try {
      await useAppConfig.getState().loadImageModels();
    } catch (error) {
      console.error('[KivoAPI] không tải được model ảnh', error);
    }
    return models.length;
  } catch (error) {
    console.error('[KivoAPI] tải model thất bại', error);
    return 0;
  }
}

/** Reloads the models now and whenever the account token changes. Returns the unsubscribe. */
export function startServiceModelSync(): () => void {
  const reload = () =>
    void reloadServiceModels().then((count) => {
      if (count === 0) console.warn('[KivoAPI] chưa tải được model');
    });
  if (useAccessStore.getState().kivoapiToken) reload();
  return useAccessStore.subscribe((state, previous) => {
    if (state.kivoapiToken !== previous.kivoapiToken && state.kivoapiToken) reload();
  });
}

/** A credit amount as shown to the user: at most four decimals, always "credit". */
export function formatCredits(value: unknown): string {
  const number = typeof value === 'number' ? value : 0;
  const rounded = Math.round(number * 10000) / 10000;
  if (!Number.isFinite(rounded) || rounded <= 0) return '0 credit';
  return `${String(rounded)} credit`;
}
