// The balance figures of the account badge. The version-check fields join this store with the
// settings screen.
import { ClientApi } from '../client/api';
import { ModelProvider, ServiceProvider } from '../client/providers';
import '../client/register-clients';
import { StoreKey, STORE_VERSION } from '../constants';
import { useAccessStore } from './access';
import { createPersistStore } from './persist';

export const USAGE_REFRESH_MS = 60000;

export const useUpdateStore = createPersistStore(
  { used: 0, subscription: 0, lastUpdateUsage: 0 },
  (set, get) => ({
    async updateUsage(force = false): Promise<void> {
      if (!force && Date.now() - get().lastUpdateUsage < USAGE_REFRESH_MS) return;
      // Counted before the query, so that a failing service is not asked again at once.
      set(() => ({ lastUpdateUsage: Date.now() }));
      try {
        const kind =
          useAccessStore.getState().provider === ServiceProvider.KivoAPI
            ? ModelProvider.KivoAPI
            : ModelProvider.GPT;
        const usage = await new ClientApi(kind).llm.usage();
        if (usage) set(() => ({ used: usage.used, subscription: usage.total }));
      } catch (error) {
        console.error((error as Error).message);
      }
    },
  }),
  { name: StoreKey.Update, version: STORE_VERSION[StoreKey.Update] },
);
