// The Hunyuan client: keys written in Tencent Cloud's capitalised style, requests signed with
// the user's Tencent keys, and its own stream of `Choices[0].Delta.Content` pieces.
import type { ChatRequest, RequestMessage } from '../api';
import { tencentPath } from '../base-url';
import { bearerToken, requestHeaders } from '../headers';
import { messageText } from '../message-content';
import { timeoutForModel } from '../model-props';
import { callModelConfig } from '../request-context';
import { postOnce, ProviderClientBase, reportChatFailure } from './common';
import { readOwnStream } from './own-stream';
import { tencentSignedHeaders } from './tencent-sign';

/** "top_p" → "TopP", "image_url" → "ImageUrl", "messages" → "Messages". */
export function capitaliseKey(key: string): string {
  return key.replace(/(^|_)([a-z]?)/g, (_match, _sep: string, letter: string) =>
    letter.toUpperCase(),
  );
}

/** The value with every object key, at every depth, capitalised. */
export function capitaliseKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(capitaliseKeys);
  if (value && typeof value === 'object') {
    return Object.fromEntries(
      Object.entries(value).map(([key, inner]) => [capitaliseKey(key), capitaliseKeys(inner)]),
    );
  }
  return value;
}

/** System prompts after the first message become user turns; images only for vision models. */
export function hunyuanMessages(messages: RequestMessage[], vision: boolean): RequestMessage[] {
  return messages.map((message, i) => ({
    role: message.role === 'system' && i > 0 ? 'user' : message.role,
    content: vision ? message.content : messageText(message),
  }));
}

interface HunyuanAnswer {
  Choices?: { Message?: { Content?: unknown }; Delta?: { Content?: unknown } }[];
}

export class HunyuanClient extends ProviderClientBase {
  path(): string {
    return tencentPath(this.context.access);
  }

  extractMessage(response: unknown): string {
    // The API wraps whole answers in "Response"; streamed pieces are not wrapped.
    const answer = response as { Response?: HunyuanAnswer } & HunyuanAnswer;
    const content = (answer?.Response ?? answer)?.Choices?.[0]?.Message?.Content;
    return typeof content === 'string' ? content : '';
  }

  /**
   * The page's headers, signed with the Tencent keys when they are set. The OpenAI key the
   * header rules would pick for this provider is never sent to Tencent.
   */
  private async headers(url: string, body: string): Promise<Record<string, string>> {
    const { access } = this.context;
    const headers = requestHeaders(this.context);
    const openaiCredential = bearerToken(access.openaiApiKey);
    if (openaiCredential && headers.Authorization === openaiCredential) {
      delete headers.Authorization;
    }
    if (!access.tencentSecretId || !access.tencentSecretKey) return headers;
    const signed = await tencentSignedHeaders(
      url,
      body,
      { secretId: access.tencentSecretId, secretKey: access.tencentSecretKey },
      Math.floor(Date.now() / 1000),
    );
    return { ...headers, ...signed };
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const body = capitaliseKeys({
        model: config.model,
        messages: hunyuanMessages(request.messages, this.isVision(config.model)),
        temperature: config.temperature,
        top_p: config.top_p,
        stream: request.config.stream,
      });
      console.log('[Request] Tencent payload: ', body);
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path();
      const headers = await this.headers(url, JSON.stringify(body));
      const limitMs = timeoutForModel(config.model);

      if (request.config.stream) {
        readOwnStream({
          url,
          body,
          headers,
          controller,
          request,
          limitMs,
          openLine: '[Tencent] request response content type: ',
          textOf: (json) => (json as HunyuanAnswer).Choices?.[0]?.Delta?.Content,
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
