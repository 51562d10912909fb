import { getClientConfig } from '../utils/client-config';
import { ServiceProvider, SINGLE_SERVICE_MODE } from './providers';
import type { AccessSettings, AccessTextField, RequestContext } from './request-context';

/** "Bearer <key>" (or the bare key), or "" for no key. */
export function bearerToken(apiKey: string, noBearer = false): string {
  const key = apiKey.trim();
  if (!key) return '';
  return noBearer ? key : `Bearer ${key}`;
}

// The access setting holding each provider's key; others use the OpenAI key.
const KEY_FIELD: Partial<Record<string, AccessTextField>> = {
  [ServiceProvider.Google]: 'googleApiKey',
  [ServiceProvider.Azure]: 'azureApiKey',
  [ServiceProvider.Anthropic]: 'anthropicApiKey',
  [ServiceProvider.ByteDance]: 'bytedanceApiKey',
  [ServiceProvider.Alibaba]: 'alibabaApiKey',
  [ServiceProvider.Moonshot]: 'moonshotApiKey',
  [ServiceProvider.XAI]: 'xaiApiKey',
  [ServiceProvider.DeepSeek]: 'deepseekApiKey',
  [ServiceProvider.ChatGLM]: 'chatglmApiKey',
  [ServiceProvider.SiliconFlow]: 'siliconflowApiKey',
  [ServiceProvider.AI302]: 'ai302ApiKey',
  [ServiceProvider.KivoAPI]: 'kivoapiToken',
};

function credentialFor(provider: string, access: AccessSettings): string {
  if (provider === ServiceProvider.Iflytek) {
    return access.iflytekApiKey && access.iflytekApiSecret
      ? `${access.iflytekApiKey}:${access.iflytekApiSecret}`
      : '';
  }
  return String(access[KEY_FIELD[provider] ?? 'openaiApiKey'] ?? '');
}

function credentialHeaderName(provider: string): string {
  switch (provider) {
    case ServiceProvider.Azure:
      return 'api-key';
    case ServiceProvider.Anthropic:
      return 'x-api-key';
    case ServiceProvider.Google:
      return 'x-goog-api-key';
    default:
      return 'Authorization';
  }
}

/** Headers of a request to `provider`, carrying that provider's credential. */
export function headersForProvider(
  access: AccessSettings,
  provider: string,
  ignoreHeaders = false,
): Record<string, string> {
  const headers: Record<string, string> = ignoreHeaders
    ? {}
    : { 'Content-Type': 'application/json', Accept: 'application/json' };

  // Baidu's token travels in the URL.
  if (provider === ServiceProvider.Baidu && getClientConfig().isApp) return headers;

  const noBearer =
    provider === ServiceProvider.Azure ||
    provider === ServiceProvider.Anthropic ||
    provider === ServiceProvider.Google;
  const value = bearerToken(credentialFor(provider, access), noBearer);
  if (value) {
    headers[credentialHeaderName(provider)] = value;
  } else if (access.accessControl && access.accessCode) {
    headers['Authorization'] = bearerToken('nk-' + access.accessCode);
  }
  return headers;
}

/**
 * Headers of a request from this page. The credential is the service token; with the
 * single-service switch off it is the key of the current session's provider.
 */
export function requestHeaders(
  context: Pick<RequestContext, 'access' | 'sessionProvider'>,
  ignoreHeaders = false,
  singleServiceMode: boolean = SINGLE_SERVICE_MODE,
): Record<string, string> {
  const provider = singleServiceMode ? ServiceProvider.KivoAPI : context.sessionProvider;
  return headersForProvider(context.access, provider, ignoreHeaders);
}
