import { proxiedUrl, WEBDAV_PROXY_PATH } from './proxy-url';
import { REMOTE_FOLDER, type SyncClient } from './types';

export interface WebDavSettings {
  endpoint: string;
  username: string;
  password: string;
}

const BACKUP_PATH = `${REMOTE_FOLDER}/backup.json`;

// Answers that show the server is there and the folder exists or can be made.
const CHECK_SUCCESS_STATUSES = new Set([201, 200, 404, 405, 301, 302, 307, 308]);

function basicAuthorization({ username, password }: WebDavSettings): string {
  try {
    return `Basic ${btoa(`${username}:${password}`)}`;
  } catch {
    // The text of the failure would not help and must not carry the password.
    throw new Error('[WebDav] user name and password must be Latin-1 text');
  }
}

export function createWebDavClient(settings: WebDavSettings, proxyBase: string): SyncClient {
  const url = (subPath: string, proxyMethod?: string) =>
    proxiedUrl({
      proxyBase,
      proxyPath: WEBDAV_PROXY_PATH,
      subPath,
      endpoint: settings.endpoint,
      proxyMethod,
    });
  // Built before every request, so that a name that cannot be encoded stops it unsent.
  const headers = () => ({ authorization: basicAuthorization(settings) });

  return {
    async check() {
      try {
        const response = await fetch(url(REMOTE_FOLDER, 'MKCOL'), {
          method: 'GET',
          headers: headers(),
        });
        const success = CHECK_SUCCESS_STATUSES.has(response.status);
        console.log(
          `[WebDav] check ${success ? 'success' : 'failed'}, ${response.status} ${response.statusText}`,
        );
        return success;
      } catch (error) {
        console.error('[WebDav] failed to check', error);
        return false;
      }
    },

    async get(name) {
      const response = await fetch(url(BACKUP_PATH), { method: 'GET', headers: headers() });
      console.log(`[WebDav] get key = ${name}`, response.status, response.statusText);
      if (response.status === 404) return '';
      // Taking an error page for an empty copy would overwrite the real one with local data.
      if (!response.ok) throw new Error(`[WebDav] get failed: ${response.status}`);
      return response.text();
    },

    async set(name, text) {
      const response = await fetch(url(BACKUP_PATH), {
        method: 'PUT',
        headers: headers(),
        body: text,
      });
      console.log(`[WebDav] set key = ${name}`, response.status, response.statusText);
      return response.ok;
    },
  };
}
