// The Spark client: chat completions read by its own stream reader, which reports failing
// answers and unreadable pieces as errors.
import type { ChatRequest } from '../api';
import { providerPath } from '../base-url';
import { requestHeaders } from '../headers';
import { STANDARD_TIMEOUT_MS } from '../models';
import * as Paths from '../provider-paths';
import { ServiceProvider } from '../providers';
import { callModelConfig } from '../request-context';
import {
  completionText,
  completionsBody,
  postOnce,
  prepareMessages,
  ProviderClientBase,
  reportChatFailure,
} from './common';
import { readOwnStream } from './own-stream';

export class SparkClient extends ProviderClientBase {
  path(subPath: string): string {
    return providerPath(ServiceProvider.Iflytek, subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    return completionText(response);
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const messages = await prepareMessages(request.messages, 'text', {
        vision: false,
        answerText: false,
      });
      const body = completionsBody(messages, config, request.config.stream);
      console.log('[Request] Spark payload: ', body);
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(Paths.Iflytek.ChatPath);
      const headers = requestHeaders(this.context);

      if (request.config.stream) {
        readOwnStream({
          url,
          body,
          headers,
          controller,
          request,
          limitMs: STANDARD_TIMEOUT_MS,
          openLine: '[Spark] request response content type: ',
          textOf: (json) =>
            (json as { choices?: { delta?: { content?: unknown } }[] }).choices?.[0]?.delta
              ?.content,
          failures: 'error',
        });
        return;
      }
      const response = await postOnce(url, body, headers, controller, STANDARD_TIMEOUT_MS);
      if (!response.ok) {
        const detail = await response.text();
        request.onError?.(new Error(`Request failed with status ${response.status}: ${detail}`));
        return;
      }
      request.onFinish(this.extractMessage(await response.json()), response);
    } catch (error) {
      reportChatFailure(request, error);
    }
  }
}
