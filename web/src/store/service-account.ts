// The service account in the stores: the signed-in user and token, the service's model lists
// and the balance the usage query brings back.
import type { ServiceBalance } from '../client/api';
import { clientForProvider } from '../client/api';
import '../client/register-clients';
import { deviceLogin, type DeviceLoginResult } from '../kivoapi/account';
import { useAccessStore } from './access';
import { useAppConfig } from './config';
import { requestContext } from './request-context';

/** Signs in through the browser, keeps the account and loads its models. */
export async function startDeviceLogin(): Promise<DeviceLoginResult | undefined> {
  const result = await deviceLogin();
  if (!result) return undefined;
  useAccessStore.setState({
    kivoapiToken: result.token,
    kivoapiUser: result.user,
    kivoapiNeedsReconnect: false,
  });
  await reloadServiceModels();
  return result;
}

/** Loads the service's chat and image models; the number of chat models, 0 on failure. */
export async function reloadServiceModels(): Promise<number> {
  try {
    const config = useAppConfig.getState();
    const client = clientForProvider(config.modelConfig.providerName, requestContext()).llm;
    const models = await client.models();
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

/** Writes a balance the service reported into the signed-in user, when there is one. */
export function keepServiceBalance(balance: ServiceBalance): void {
  const user = useAccessStore.getState().kivoapiUser;
  if (!user) return;
  useAccessStore.setState({
    kivoapiUser: {
      ...user,
      balance_micros: balance.micros,
      balance_credits: balance.credits,
      balance_vnd: balance.vnd,
    },
  });
}
