// The ChatGLM client: chat models stream as chat completions; CogView image and CogVideo video
// models answer once with a link, shown as an image or a video.
import type { ChatRequest, RequestMessage } from '../api';
import { providerPath } from '../base-url';
import { requestHeaders } from '../headers';
import { appendToolRound, postChatOnce } from '../openai-compatible';
import * as Paths from '../provider-paths';
import { ServiceProvider } from '../providers';
import { callModelConfig } from '../request-context';
import { runChatStream } from '../stream-engine';
import {
  completionText,
  completionsBody,
  parsePlainChunk,
  prepareMessages,
  ProviderClientBase,
  reportChatFailure,
} from './common';

export type GlmModelType = 'image' | 'video' | 'chat';

export function glmModelType(model: string): GlmModelType {
  if (model.startsWith('cogview-')) return 'image';
  if (model.startsWith('cogvideo-')) return 'video';
  return 'chat';
}

const SUB_PATHS: Record<GlmModelType, string> = {
  image: Paths.ChatGLM.ImagePath,
  video: Paths.ChatGLM.VideoPath,
  chat: Paths.ChatGLM.ChatPath,
};

/** The prompt of an image request: the last message's text, or its text parts by lines. */
export function lastMessagePrompt(messages: RequestMessage[]): string {
  const content = messages.at(-1)?.content;
  if (typeof content === 'string') return content;
  if (!Array.isArray(content)) return '';
  return content.flatMap((part) => (part.type === 'text' ? [part.text] : [])).join('\n');
}

/** The first generated link as Markdown (images) or a video element (videos). */
export function generatedMediaText(type: 'image' | 'video', answer: unknown): string {
  const url = (answer as { data?: { url?: unknown }[] } | undefined)?.data?.[0]?.url;
  if (typeof url !== 'string' || !url) return '';
  if (type === 'image') return `![Generated Image](${url})`;
  // The link is the provider's text inside an attribute: it must not be able to close it.
  const attribute = url.replace(/[&"<>]/g, (c) => `&#${c.charCodeAt(0)};`);
  return `<video controls src="${attribute}"></video>`;
}

export class ChatGLMClient extends ProviderClientBase {
  path(subPath: string): string {
    return providerPath(ServiceProvider.ChatGLM, subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    return completionText(response);
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const type = glmModelType(config.model);
      let body: Record<string, unknown>;
      if (type === 'image') {
        body = {
          model: config.model,
          prompt: lastMessagePrompt(request.messages),
          size: request.config.size,
        };
      } else {
        const messages = await prepareMessages(request.messages, 'inlined-if-vision', {
          vision: this.isVision(config.model),
          answerText: false,
        });
        body = completionsBody(messages, config, type === 'chat' && request.config.stream);
      }
      console.log(`[Request] glm ${type} payload: `, body);
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(SUB_PATHS[type]);
      const headers = requestHeaders(this.context);

      if (type === 'chat' && request.config.stream) {
        runChatStream({
          url,
          body,
          headers,
          tools: this.context.pluginTools,
          functions: this.context.pluginFunctions,
          controller,
          parseChunk: parsePlainChunk,
          appendToolRound,
          request,
        });
        return;
      }
      const response = await postChatOnce(url, body, headers, controller, config.model);
      const answer: unknown = await response.json();
      if (type === 'chat') {
        request.onFinish(this.extractMessage(answer), response);
        return;
      }
      console.log(`[Response] glm ${type}:`, answer);
      request.onFinish(generatedMediaText(type, answer), response);
    } catch (error) {
      reportChatFailure(request, error);
    }
  }
}
