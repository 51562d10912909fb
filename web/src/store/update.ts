// The balance figures of the account badge and the version check of the settings screen.
import { ClientApi } from '../client/api';
import { hostRequestJson } from '../client/host-request-json';
import { ModelProvider, ServiceProvider } from '../client/providers';
import '../client/register-clients';
import { StoreKey, STORE_VERSION } from '../constants';
import { hostConfig } from '../host';
import { tagVersion, type VersionType } from '../utils/version';
import { useAccessStore } from './access';
import { createPersistStore } from './persist';
import { requestContext } from './request-context';
import { keepServiceBalance } from './service-account';

export const USAGE_REFRESH_MS = 60000;
export const VERSION_CHECK_INTERVAL_MS = 7200000;
export const UPDATE_REQUEST_TIMEOUT_MS = 15000;

/** The release manifest ({version}) published on the service's web site. */
export function updateManifestUrl(): string {
  return hostConfig().serviceOrigin + '/update/manifest.json';
}

/** The build's own version as a tag, e.g. "v2.16.11". */
export function buildVersion(): string {
  return tagVersion(hostConfig().version) || 'unknown';
}

/** The newest published version as a tag, or null when the manifest could not be read. */
async function fetchRemoteVersion(): Promise<string | null> {
  // Outside the program the page reads the same manifest with its own fetch.
  const manifest = await hostRequestJson(updateManifestUrl(), {
    headers: { Accept: 'application/json' },
    timeoutMs: UPDATE_REQUEST_TIMEOUT_MS,
  });
  const version = (manifest as { version?: unknown } | null)?.version;
  if (typeof version !== 'string' || !tagVersion(version)) {
    console.warn('[Update] manifest: không đọc được (CORS hoặc mạng)');
    return null;
  }
  return tagVersion(version);
}

export const useUpdateStore = createPersistStore(
  {
    used: 0,
    subscription: 0,
    lastUpdateUsage: 0,
    versionType: 'tag' as VersionType,
    lastUpdate: 0,
    version: 'unknown',
    remoteVersion: '',
  },
  (set, get) => ({
    /** Records the build's version and, at most every two hours unless forced, the newest one. */
    async getLatestVersion(force = false): Promise<void> {
      // The host reports no build date, so a "date" check compares the release tags as well.
      set(() => ({ version: buildVersion() }));
      if (!force && Date.now() - get().lastUpdate < VERSION_CHECK_INTERVAL_MS) return;
      set(() => ({ lastUpdate: Date.now() }));
      try {
        const remoteVersion = await fetchRemoteVersion();
        // An unanswered check keeps what the last good one found.
        if (remoteVersion === null) return;
        set(() => ({ remoteVersion }));
        console.log('[Got Upstream] ', remoteVersion);
      } catch (error) {
        console.error('[Fetch Upstream Commit Id]', error);
      }
    },

    /**
     * Asks for the balance unless it was asked for within the last minute (or `force`). True
     * when the service answered; a failed query keeps the figures shown before.
     */
    async updateUsage(force = false): Promise<boolean> {
      if (!force && Date.now() - get().lastUpdateUsage < USAGE_REFRESH_MS) return false;
      // Counted before the query, so that a failing service is not asked again at once.
      set(() => ({ lastUpdateUsage: Date.now() }));
      try {
        const kind =
          useAccessStore.getState().provider === ServiceProvider.KivoAPI
            ? ModelProvider.KivoAPI
            : ModelProvider.GPT;
        const usage = await new ClientApi(kind, requestContext()).llm.usage();
        if (!usage) return false;
        if (usage.balance) keepServiceBalance(usage.balance);
        set(() => ({ used: usage.used, subscription: usage.total }));
        // Only the service reports a balance, and only when it answered.
        return kind !== ModelProvider.KivoAPI || usage.balance !== undefined;
      } catch (error) {
        console.error((error as Error).message);
        return false;
      }
    },
  }),
  { name: StoreKey.Update, version: STORE_VERSION[StoreKey.Update] },
);
