import { ProxyPath } from '../client/providers';
import { saveTextFile } from '../components/markdown/save-file';
import { StoreKey, STORE_VERSION } from '../constants';
import { isDesktopApp } from '../host';
import Locale from '../locales';
import {
  createSyncClient,
  ProviderType,
  remoteCopyName,
  type SyncClient,
  type UpstashSettings,
  type WebDavSettings,
} from '../utils/cloud';
import { REMOTE_FOLDER } from '../utils/cloud/types';
import { pickTextFile } from '../utils/pick-text-file';
import { getLocalAppState, mergeAppState, setLocalAppState } from '../utils/sync';
import { chatEffects } from './chat-effects';
import { createPersistStore } from './persist';

export { ProviderType, SYNC_PROVIDERS } from '../utils/cloud';

const IMPORT_FAILED_TOAST_MS = 3000;

function defaultSyncState() {
  return {
    provider: ProviderType.WebDAV as ProviderType,
    useProxy: true,
    proxyUrl: ProxyPath.Cors as string,
    webdav: { endpoint: '', username: '', password: '' } as WebDavSettings,
    upstash: { endpoint: '', username: REMOTE_FOLDER, apiKey: '' } as UpstashSettings,
    lastSyncTime: 0,
    lastProvider: '',
  };
}

export type SyncState = ReturnType<typeof defaultSyncState>;

export function migrateSyncState(persisted: unknown, version: number): SyncState {
  const state = { ...defaultSyncState(), ...(persisted as Partial<SyncState>) };
  if (version < 1.1) state.upstash = { ...state.upstash, username: REMOTE_FOLDER };
  if (version < 1.2 && state.proxyUrl === '/api/cors/') state.proxyUrl = '';
  return state;
}

/** "Backup-" and the time; inside the host without "/" and ":", which paths cannot hold. */
export function backupFileName(now = new Date(), desktop = isDesktopApp()): string {
  const time = desktop
    ? `${now.toLocaleDateString().replaceAll('/', '_')} ${now.toLocaleTimeString().replaceAll(':', '_')}`
    : now.toLocaleString();
  return `Backup-${time}.json`;
}

export const useSyncStore = createPersistStore(
  defaultSyncState(),
  (set, _get) => {
    const methods = {
      /** Whether every field of the chosen provider's settings is filled in. */
      cloudSync(): boolean {
        const { provider, webdav, upstash } = get();
        const settings = provider === ProviderType.UpStash ? upstash : webdav;
        return Object.values(settings).every((value) => String(value ?? '').length > 0);
      },

      markSyncTime(): void {
        set({ lastSyncTime: Date.now(), lastProvider: get().provider });
      },

      async export(): Promise<void> {
        await saveTextFile(backupFileName(), JSON.stringify(getLocalAppState()));
      },

      async import(): Promise<void> {
        try {
          const text = await pickTextFile('application/json');
          if (text === undefined) return;
          setLocalAppState(mergeAppState(getLocalAppState(), JSON.parse(text)));
          chatEffects().reloadPage();
        } catch (error) {
          console.error('[Import]', error);
          chatEffects().showToast(
            Locale.Settings.Sync.ImportFailed,
            undefined,
            IMPORT_FAILED_TOAST_MS,
          );
        }
      },

      getClient(): SyncClient {
        return createSyncClient(get());
      },

      /** Merges the remote copy into the stores and writes the result back; rejects on failure. */
      async sync(): Promise<void> {
        const client = get().getClient();
        const name = remoteCopyName(get());
        let merged;
        try {
          const remoteText = await client.get(name);
          // Read after the remote copy has arrived, so changes made meanwhile are kept.
          const local = getLocalAppState();
          if (!remoteText) {
            if (!(await client.set(name, JSON.stringify(local)))) {
              throw new Error('[Sync] the server did not store the state');
            }
            console.log('[Sync] Remote state is empty, using local state instead.');
            return;
          }
          merged = mergeAppState(local, JSON.parse(remoteText));
          setLocalAppState(merged);
        } catch (error) {
          console.error('[Sync] failed to get remote state', error);
          throw error;
        }
        // A refused write is not a sync: the next one must not count on the remote copy.
        if (!(await client.set(name, JSON.stringify(merged)))) {
          throw new Error('[Sync] the server did not store the state');
        }
        get().markSyncTime();
      },

      check(): Promise<boolean> {
        return get().getClient().check();
      },
    };
    const get = () => ({ ..._get(), ...methods });
    return methods;
  },
  {
    name: StoreKey.Sync,
    version: STORE_VERSION[StoreKey.Sync],
    migrate: migrateSyncState,
  },
);
