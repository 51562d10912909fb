import { getClientConfig } from '../utils/client-config';
import * as Paths from './provider-paths';
import { CLOUDFLARE_AI_GATEWAY_HOST } from './provider-paths';
import { ProxyPath, ServiceProvider } from './providers';
import type { AccessSettings, AccessTextField } from './request-context';

interface BaseRule {
  urlField: AccessTextField;
  desktopBase: () => string;
  proxyPath: ProxyPath;
}

/** Providers whose clients follow the common base-URL rule. */
const COMMON_RULES: Record<string, BaseRule> = {
  [ServiceProvider.KivoAPI]: {
    urlField: 'kivoapiUrl',
    desktopBase: Paths.serviceApiBase,
    proxyPath: ProxyPath.KivoAPI,
  },
  [ServiceProvider.ByteDance]: {
    urlField: 'bytedanceUrl',
    desktopBase: () => Paths.BYTEDANCE_BASE_URL,
    proxyPath: ProxyPath.ByteDance,
  },
  [ServiceProvider.Alibaba]: {
    urlField: 'alibabaUrl',
    desktopBase: () => Paths.ALIBABA_BASE_URL,
    proxyPath: ProxyPath.Alibaba,
  },
  [ServiceProvider.Baidu]: {
    urlField: 'baiduUrl',
    desktopBase: () => Paths.BAIDU_BASE_URL,
    proxyPath: ProxyPath.Baidu,
  },
  [ServiceProvider.Moonshot]: {
    urlField: 'moonshotUrl',
    desktopBase: () => Paths.MOONSHOT_BASE_URL,
    proxyPath: ProxyPath.Moonshot,
  },
  [ServiceProvider.Iflytek]: {
    urlField: 'iflytekUrl',
    desktopBase: () => Paths.IFLYTEK_BASE_URL,
    proxyPath: ProxyPath.Iflytek,
  },
  [ServiceProvider.DeepSeek]: {
    urlField: 'deepseekUrl',
    desktopBase: () => Paths.DEEPSEEK_BASE_URL,
    proxyPath: ProxyPath.DeepSeek,
  },
  [ServiceProvider.XAI]: {
    urlField: 'xaiUrl',
    desktopBase: () => Paths.XAI_BASE_URL,
    proxyPath: ProxyPath.XAI,
  },
  [ServiceProvider.ChatGLM]: {
    urlField: 'chatglmUrl',
    desktopBase: () => Paths.CHATGLM_BASE_URL,
    proxyPath: ProxyPath.ChatGLM,
  },
  [ServiceProvider.SiliconFlow]: {
    urlField: 'siliconflowUrl',
    desktopBase: () => Paths.SILICONFLOW_BASE_URL,
    proxyPath: ProxyPath.SiliconFlow,
  },
  [ServiceProvider.AI302]: {
    urlField: 'ai302Url',
    desktopBase: () => Paths.AI302_BASE_URL,
    proxyPath: ProxyPath.AI302,
  },
};

function customBase(access: AccessSettings, field: AccessTextField): string {
  return access.useCustomConfig ? String(access[field] ?? '') : '';
}

function emptyBaseFallback(desktopBase: string, proxyPath: string): string {
  return getClientConfig().isApp ? desktopBase : proxyPath;
}

function withScheme(base: string, prefixes: string[]): string {
  return prefixes.some((p) => p && base.startsWith(p)) ? base : 'https://' + base;
}

/** URL of `subPath` for a provider that follows the common rule (KivoAPI and most others). */
export function providerPath(provider: string, subPath: string, access: AccessSettings): string {
  const rule = COMMON_RULES[provider];
  if (!rule) throw new Error(`no base URL rule for ${provider}`);
  let base = customBase(access, rule.urlField);
  if (!base) base = emptyBaseFallback(rule.desktopBase(), rule.proxyPath);
  if (base.endsWith('/')) base = base.slice(0, -1);
  base = withScheme(base, ['http', rule.proxyPath]);
  console.log('[Proxy Endpoint] ', base, subPath);
  return [base, subPath].join('/');
}

/** URL of `subPath` for the OpenAI client, which also serves Azure. */
export function openaiPath(subPath: string, access: AccessSettings): string {
  const isAzure = subPath.includes('deployments');
  if (access.useCustomConfig && isAzure && !access.azureComplete) {
    throw Error('incomplete azure config, please check it in your settings page');
  }
  let base = access.useCustomConfig ? (isAzure ? access.azureUrl : access.openaiUrl) : '';
  if (!base) {
    base = emptyBaseFallback(Paths.OPENAI_BASE_URL, isAzure ? ProxyPath.Azure : ProxyPath.OpenAI);
  }
  if (base.endsWith('/')) base = base.slice(0, -1);
  if (!isAzure) base = withScheme(base, ['http', ProxyPath.OpenAI]);
  console.log('[Proxy Endpoint] ', base, subPath);
  return cloudflareAIGatewayUrl([base, subPath].join('/'));
}

/** URL of `subPath` for the Anthropic client. */
export function anthropicPath(subPath: string, access: AccessSettings): string {
  let base = customBase(access, 'anthropicUrl');
  if (base.trim().length === 0) {
    base = emptyBaseFallback(Paths.ANTHROPIC_BASE_URL, ProxyPath.Anthropic);
  }
  base = base.replace(/\/+$/, '');
  base = withScheme(base, ['http', '/api']);
  console.log('[Proxy Endpoint] ', base, subPath);
  return cloudflareAIGatewayUrl([base, subPath].join('/'));
}

/** URL of a Google request; streaming requests ask for server-sent events. */
export function googlePath(subPath: string, stream: boolean, access: AccessSettings): string {
  let base = customBase(access, 'googleUrl');
  if (!base) base = emptyBaseFallback(Paths.GEMINI_BASE_URL, ProxyPath.Google);
  if (base.endsWith('/')) base = base.slice(0, -1);
  base = withScheme(base, ['http', ProxyPath.Google]);
  console.log('[Proxy Endpoint] ', base, subPath);
  let url = [base, subPath].join('/');
  if (stream) url += (url.includes('?') ? '&' : '?') + 'alt=sse';
  return url;
}

/** Tencent requests go to the base itself. */
export function tencentPath(access: AccessSettings): string {
  let base = customBase(access, 'tencentUrl');
  if (!base) base = emptyBaseFallback(Paths.TENCENT_BASE_URL, ProxyPath.Tencent);
  if (base.endsWith('/')) base = base.slice(0, -1);
  base = withScheme(base, ['http', ProxyPath.Tencent]);
  console.log('[Proxy Endpoint] ', base);
  return base;
}

/**
 * Behind a Cloudflare AI Gateway the provider's own version or "deployments" segment is part
 * of the gateway base already, so it is dropped from the joined URL.
 */
export function cloudflareAIGatewayUrl(fetchUrl: string): string {
  const paths = fetchUrl.split('/');
  if (paths[2] !== CLOUDFLARE_AI_GATEWAY_HOST) return fetchUrl;
  if (paths[6] === 'azure-openai') {
    return [...paths.slice(0, 8), ...paths.slice(-3)].join('/');
  }
  if (paths[6] === 'openai' || paths[6] === 'anthropic') {
    return [...paths.slice(0, 7), ...paths.slice(-2)].join('/');
  }
  return fetchUrl;
}
