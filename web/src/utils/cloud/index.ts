import { createUpstashClient, upstashBackupName, type UpstashSettings } from './upstash';
import { createWebDavClient, type WebDavSettings } from './webdav';
import type { SyncClient } from './types';

export type { SyncClient } from './types';
export type { UpstashSettings } from './upstash';
export type { WebDavSettings } from './webdav';

export enum ProviderType {
  WebDAV = 'webdav',
  UpStash = 'upstash',
}

/** The choices of the provider selector: label shown → stored value. */
export const SYNC_PROVIDERS: ReadonlyArray<{ label: string; value: ProviderType }> = [
  { label: 'WebDAV', value: ProviderType.WebDAV },
  { label: 'UpStash', value: ProviderType.UpStash },
];

export interface SyncClientSettings {
  provider: ProviderType;
  useProxy: boolean;
  proxyUrl: string;
  webdav: WebDavSettings;
  upstash: UpstashSettings;
}

/** The proxy address requests go through, or "" for the page's own origin. */
export function proxyBaseOf(settings: SyncClientSettings): string {
  return settings.useProxy ? settings.proxyUrl : '';
}

export function createSyncClient(settings: SyncClientSettings): SyncClient {
  const proxyBase = proxyBaseOf(settings);
  return settings.provider === ProviderType.UpStash
    ? createUpstashClient(settings.upstash, proxyBase)
    : createWebDavClient(settings.webdav, proxyBase);
}

/** The name the remote copy is read and written under (WebDAV: only shown in the console). */
export function remoteCopyName(settings: SyncClientSettings): string {
  return settings.provider === ProviderType.UpStash
    ? upstashBackupName(settings.upstash)
    : settings.webdav.username;
}
