export const WEBDAV_PROXY_PATH = '/api/webdav/';
export const UPSTASH_PROXY_PATH = '/api/upstash/';

export interface ProxyTarget {
  /** The proxy's address, or "" to use the page's own origin. */
  proxyBase: string;
  proxyPath: string;
  subPath: string;
  /** The real server the proxy forwards to. */
  endpoint: string;
  /** The method the proxy uses towards the server, for methods fetch cannot send through it. */
  proxyMethod?: string;
}

function onProxyAddress(target: ProxyTarget): string | undefined {
  const base = target.proxyBase.replace(/\/+$/, '');
  if (!base) return undefined;
  let url: URL;
  try {
    url = new URL(base + target.proxyPath + target.subPath);
  } catch {
    return undefined;
  }
  url.searchParams.set('endpoint', target.endpoint);
  if (target.proxyMethod) url.searchParams.set('proxy_method', target.proxyMethod);
  return url.toString();
}

function onPageOrigin(target: ProxyTarget): string {
  const method = target.proxyMethod ? `&proxy_method=${target.proxyMethod}` : '';
  return `${target.proxyPath}${target.subPath}?endpoint=${target.endpoint}${method}`;
}

/**
 * The URL of a request to a sync server through the proxy. A proxy address that does not form
 * an absolute URL falls back to the page's own origin, where the endpoint travels as typed.
 */
export function proxiedUrl(target: ProxyTarget): string {
  return onProxyAddress(target) ?? onPageOrigin(target);
}
