// The ERNIE client: an odd number of user-led messages, an access token exchanged for the
// user's keys, and its own stream of `result` pieces.
import type { ChatRequest, RequestMessage } from '../api';
import { providerPath } from '../base-url';
import { requestHeaders } from '../headers';
import { hostFetch } from '../host-fetch';
import { messageText } from '../message-content';
import { timeoutForModel } from '../model-props';
import * as Paths from '../provider-paths';
import { ServiceProvider } from '../providers';
import type { AccessSettings } from '../request-context';
import { callModelConfig } from '../request-context';
import { getClientConfig } from '../../utils/client-config';
import {
  completionsBody,
  postOnce,
  ProviderClientBase,
  reportChatFailure,
  withQuery,
} from './common';
import { readOwnStream } from './own-stream';

const ENDPOINTS: Record<string, string> = {
  'ernie-4.0-8k': 'completions_pro',
  'ernie-4.0-8k-preview-0518': 'completions_adv_pro',
  'ernie-3.5-8k': 'completions',
  'ernie-speed-8k': 'ernie_speed',
};

export function ernieEndpoint(model: string): string {
  return ENDPOINTS[model] ?? model;
}

/** System prompts as user turns, texts only, and an odd count that starts with the user. */
export function ernieMessages(messages: RequestMessage[]): RequestMessage[] {
  const mapped: RequestMessage[] = messages.map((message) => ({
    role: message.role === 'system' ? 'user' : message.role,
    content: messageText(message),
  }));
  if (mapped.length % 2 === 0) {
    if (mapped[0]?.role === 'user') mapped.splice(1, 0, { role: 'assistant', content: ' ' });
    else mapped.unshift({ role: 'user', content: ' ' });
  }
  return mapped;
}

function hasBaiduKeys(access: AccessSettings): boolean {
  return Boolean(access.baiduApiKey && access.baiduSecretKey);
}

/**
 * The access token for the user's own keys. The exchange goes through the host like every
 * provider request: the page's fetch cannot reach Baidu from inside the program.
 */
export async function baiduAccessToken(access: AccessSettings): Promise<string> {
  const query = new URLSearchParams({
    grant_type: 'client_credentials',
    client_id: access.baiduApiKey,
    client_secret: access.baiduSecretKey,
  });
  const response = await hostFetch(`${Paths.BAIDU_OAUTH_URL}?${query}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
  });
  const text = await response.text();
  let token: unknown;
  try {
    token = (JSON.parse(text) as { access_token?: unknown })?.access_token;
  } catch {
    token = undefined;
  }
  // A refusal is shown as Baidu worded it, like the providers' other error answers.
  if (typeof token !== 'string' || !token) throw new Error(text || `HTTP ${response.status}`);
  return token;
}

export class ErnieClient extends ProviderClientBase {
  path(subPath: string): string {
    return providerPath(ServiceProvider.Baidu, subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    const result = (response as { result?: unknown } | undefined)?.result;
    return typeof result === 'string' ? result : '';
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const body = completionsBody(ernieMessages(request.messages), config, request.config.stream);
      console.log('[Request] Baidu payload: ', body);
      const controller = new AbortController();
      request.onController?.(controller);
      const { access } = this.context;
      let url = this.path(Paths.Baidu.ChatPath(ernieEndpoint(config.model)));
      if (getClientConfig().isApp && access.useCustomConfig && hasBaiduKeys(access)) {
        url = withQuery(url, 'access_token', await baiduAccessToken(access));
      }
      const headers = requestHeaders(this.context);
      const limitMs = timeoutForModel(config.model);

      if (request.config.stream) {
        readOwnStream({
          url,
          body,
          headers,
          controller,
          request,
          limitMs,
          openLine: '[Baidu] request response content type: ',
          textOf: (json) => (json as { result?: unknown }).result,
          failures: 'answer',
        });
        return;
      }
      const response = await postOnce(url, body, headers, controller, limitMs);
      request.onFinish(this.extractMessage(await response.json()), response);
    } catch (error) {
      reportChatFailure(request, error);
    }
  }
}
