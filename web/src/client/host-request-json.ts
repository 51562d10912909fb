import { httpRequest, isDesktopApp } from '../host';

export interface JsonRequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  timeoutMs?: number;
}

const DEFAULT_TIMEOUT_MS = 15000;

async function throughHost(url: string, options: JsonRequestOptions): Promise<unknown> {
  const response = await httpRequest({
    url,
    method: options.method ?? 'GET',
    headers: { Accept: 'application/json', ...options.headers },
    ...(options.body !== undefined && { body: options.body }),
    responseType: 'text',
    timeout: Math.max(1, Math.ceil((options.timeoutMs ?? DEFAULT_TIMEOUT_MS) / 1000)),
  });
  if (response.status < 200 || response.status > 299) {
    console.error('[HTTP] status', response.status, url);
    return null;
  }
  const data: unknown = response.data;
  if (typeof data !== 'string') return data ?? null;
  try {
    return JSON.parse(data);
  } catch (error) {
    console.error('[HTTP] invalid JSON', url, error);
    return null;
  }
}

async function throughPage(url: string, options: JsonRequestOptions): Promise<unknown> {
  const response = await fetch(url, {
    method: options.method ?? 'GET',
    headers: options.headers,
    body: options.body,
  });
  if (!response.ok) {
    console.error('[HTTP] status', response.status, url);
    return null;
  }
  return response.json();
}

/** One JSON request through the host's HTTP facility (or the page's fetch); null on failure. */
export async function hostRequestJson(
  url: string,
  options: JsonRequestOptions = {},
): Promise<unknown> {
  try {
    return isDesktopApp() ? await throughHost(url, options) : await throughPage(url, options);
  } catch (error) {
    console.error('[HTTP] lỗi:', error);
    return null;
  }
}
