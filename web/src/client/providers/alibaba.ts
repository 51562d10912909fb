// The Qwen client (DashScope): messages inside `input`, sampling inside `parameters`, and
// streamed choices inside `output`.
import type { ChatRequest, RequestMessage } from '../api';
import { providerPath } from '../base-url';
import { inlineCachedImages } from '../cached-images';
import { requestHeaders } from '../headers';
import {
  appendToolRound as appendCompletionsToolRound,
  chunkFromDelta,
  postChatOnce,
} from '../openai-compatible';
import * as Paths from '../provider-paths';
import { ServiceProvider } from '../providers';
import { callModelConfig } from '../request-context';
import { runThinkingChatStream, type AppendToolRound } from '../stream-engine';
import type { StreamChunk } from '../thinking-splitter';
import type { ToolCall } from '../tool-calls';
import { prepareMessages, ProviderClientBase, reportChatFailure } from './common';

type QwenPart = { text: string } | { image: string };

export interface QwenMessage {
  role: string;
  content: string | QwenPart[];
}

/** Vision models get every content as text and image entries; others get texts. */
export async function qwenMessages(
  messages: RequestMessage[],
  vision: boolean,
): Promise<QwenMessage[]> {
  if (!vision) {
    // Texts only, so the content is never a list of parts here.
    return (await prepareMessages(messages, 'text', { vision: false, answerText: true })).map(
      (message) => ({ role: message.role, content: String(message.content) }),
    );
  }
  const converted: QwenMessage[] = [];
  for (const message of messages) {
    const content = await inlineCachedImages(message.content);
    const parts: QwenPart[] =
      typeof content === 'string'
        ? [{ text: content }]
        : content.flatMap((part): QwenPart[] => {
            if (part.type === 'text') return [{ text: part.text }];
            if (part.type === 'image_url') return [{ image: part.image_url.url }];
            return [];
          });
    converted.push({ role: message.role, content: parts });
  }
  return converted;
}

interface QwenChoiceMessage {
  content?: unknown;
  reasoning_content?: unknown;
  tool_calls?: unknown;
}

/** Reads `output.choices[0].message` as the chat-completions reader reads a delta. */
export function parseQwenChunk(data: string, pendingCalls: ToolCall[]): StreamChunk {
  const json = JSON.parse(data) as { output?: { choices?: { message?: QwenChoiceMessage }[] } };
  const message = json.output?.choices?.[0]?.message;
  if (!message) return { isThinking: false, content: '' };
  const content = Array.isArray(message.content)
    ? (message.content as { text?: unknown }[]).map((item) => item?.text ?? '').join(',')
    : message.content;
  return chunkFromDelta(
    {
      content: typeof content === 'string' ? content : undefined,
      reasoning_content:
        typeof message.reasoning_content === 'string' ? message.reasoning_content : undefined,
      tool_calls: Array.isArray(message.tool_calls) ? message.tool_calls : undefined,
    },
    pendingCalls,
  );
}

export const appendQwenToolRound: AppendToolRound = (body, assistant, results) => {
  appendCompletionsToolRound(body.input as Record<string, unknown>, assistant, results);
};

export class QwenClient extends ProviderClientBase {
  path(subPath: string): string {
    return providerPath(ServiceProvider.Alibaba, subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    const content = (
      response as { output?: { choices?: { message?: { content?: unknown } }[] } } | undefined
    )?.output?.choices?.[0]?.message?.content;
    return typeof content === 'string' ? content : '';
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const stream = Boolean(request.config.stream);
      const parameters: Record<string, unknown> = {
        result_format: 'message',
        incremental_output: stream,
        temperature: config.temperature,
        top_p: config.top_p === 1 ? 0.99 : config.top_p,
      };
      const { pluginTools, pluginFunctions } = this.context;
      // DashScope reads the tools among the parameters; at the top level they would be ignored.
      if (pluginTools.length > 0) parameters.tools = pluginTools;
      const body = {
        model: config.model,
        input: { messages: await qwenMessages(request.messages, this.isVision(config.model)) },
        parameters,
      };
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(Paths.Alibaba.ChatPath(config.model));
      const headers = {
        ...requestHeaders(this.context),
        'X-DashScope-SSE': stream ? 'enable' : 'disable',
      };

      if (stream) {
        runThinkingChatStream({
          url,
          body,
          headers,
          tools: [],
          functions: pluginFunctions,
          controller,
          parseChunk: parseQwenChunk,
          appendToolRound: appendQwenToolRound,
          request,
        });
        return;
      }
      const response = await postChatOnce(url, body, headers, controller, config.model);
      request.onFinish(this.extractMessage(await response.json()), response);
    } catch (error) {
      reportChatFailure(request, error);
    }
  }
}
