// The service account on the page: signing in through the system browser, the service's web
// pages and the balance text.
import { serviceApiBase, serviceOrigin } from '../client/provider-paths';
import { invoke, isDesktopApp } from '../host';

export const DEVICE_LOGIN_TIMEOUT_SECS = 300;

/** The signed-in service user, as device login returns it. */
export interface DeviceUserResponse {
  id?: number | string;
  username?: string;
  email?: string;
  balance_micros?: number;
  balance_credits?: number;
  balance_vnd?: number;
  [field: string]: unknown;
}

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

/** Signs in through the browser and answers the account; nothing outside the desktop program. */
export async function deviceLogin(): Promise<DeviceLoginResult | undefined> {
  if (!isDesktopApp()) return undefined;
  return invoke<DeviceLoginResult>('device_login', {
    baseUrl: serviceApiBase(),
    state: loginState(),
    timeoutSecs: DEVICE_LOGIN_TIMEOUT_SECS,
  });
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

/** A credit amount as shown to the user: at most four decimals, always "credit". */
export function formatCredits(value: unknown): string {
  const number = typeof value === 'number' ? value : 0;
  const rounded = Math.round(number * 10000) / 10000;
  if (!Number.isFinite(rounded) || rounded <= 0) return '0 credit';
  return `${String(rounded)} credit`;
}
