// The Claude client: the messages API with its alternation rules, content blocks for images,
// and tool use answered with tool results.
import type { ChatRequest, RequestMessage } from '../api';
import { anthropicPath } from '../base-url';
import { inlineCachedImages } from '../cached-images';
import { requestHeaders } from '../headers';
import { messageText, type ContentPart } from '../message-content';
import * as Paths from '../provider-paths';
import { callModelConfig } from '../request-context';
import { runChatStream, type AppendToolRound } from '../stream-engine';
import { parseToolArguments, type ToolCall } from '../tool-calls';
import { postOnce, ProviderClientBase, splitDataUrl } from './common';

export const REFUSAL_PREFIX = 'Content policy violation: ';
export const REFUSAL_TEXT =
  '\n\n[Assistant refused to respond. Please modify your request and try again.]';
const FILLER = ';';

type ClaudeBlock =
  | { type: 'text'; text: string }
  | { type: 'image'; source: { type: string; media_type: string; data: string } };

export interface ClaudeMessage {
  role: 'user' | 'assistant';
  content: string | ClaudeBlock[] | unknown[];
}

function isBlank(content: RequestMessage['content']): boolean {
  if (!content || (Array.isArray(content) && content.length === 0)) return true;
  return typeof content === 'string' && content.trim() === '';
}

function claudeBlocks(content: ContentPart[]): ClaudeBlock[] {
  const blocks: ClaudeBlock[] = [];
  for (const part of content) {
    if (part.type === 'text') {
      blocks.push({ type: 'text', text: part.text });
    } else if (part.type === 'image_url' && part.image_url.url.startsWith('data:')) {
      const { mimeType, encoding, data } = splitDataUrl(part.image_url.url);
      blocks.push({ type: 'image', source: { type: encoding, media_type: mimeType, data } });
    }
  }
  return blocks;
}

/**
 * User and system messages never follow one another (a ";" reply goes between them), empty
 * messages are left out, and the conversation starts with the user.
 */
export async function claudeMessages(
  messages: RequestMessage[],
  vision: boolean,
): Promise<ClaudeMessage[]> {
  const inlined: RequestMessage[] = [];
  for (const message of messages) {
    inlined.push({ role: message.role, content: await inlineCachedImages(message.content) });
  }
  const asksForUser = (role: string) => role === 'system' || role === 'user';
  const alternated: RequestMessage[] = [];
  inlined.forEach((message, i) => {
    const previous = inlined[i - 1];
    if (previous && asksForUser(previous.role) && asksForUser(message.role)) {
      alternated.push({ role: 'assistant', content: FILLER });
    }
    alternated.push(message);
  });

  const result: ClaudeMessage[] = alternated
    .filter((message) => !isBlank(message.content))
    .map((message) => ({
      role: message.role === 'assistant' ? 'assistant' : 'user',
      content:
        vision && Array.isArray(message.content)
          ? claudeBlocks(message.content)
          : messageText(message),
    }));
  if (result[0]?.role === 'assistant') result.unshift({ role: 'user', content: FILLER });
  return result;
}

interface ClaudeEvent {
  delta?: {
    type?: string;
    text?: unknown;
    partial_json?: unknown;
    stop_reason?: string;
    refusal?: unknown;
  };
  content_block?: { type?: string; id?: string; name?: string };
}

/** The chunk reader; a refusal is also reported through `onError`. */
export function claudeChunkReader(request: Pick<ChatRequest, 'onError'>) {
  return (data: string, pendingCalls: ToolCall[]): string | undefined => {
    const event = JSON.parse(data) as ClaudeEvent;
    if (event.delta?.stop_reason === 'refusal') {
      const reason = typeof event.delta.refusal === 'string' ? event.delta.refusal : '';
      request.onError?.(new Error(REFUSAL_PREFIX + reason));
      return REFUSAL_TEXT;
    }
    const block = event.content_block;
    if (block?.type === 'tool_use') {
      pendingCalls.push({
        id: block.id ?? '',
        index: pendingCalls.length,
        type: 'function',
        function: { name: block.name ?? '', arguments: '' },
      });
    }
    const partial = event.delta?.partial_json;
    if (event.delta?.type === 'input_json_delta' && typeof partial === 'string' && partial) {
      const last = pendingCalls.at(-1);
      if (last) last.function.arguments += partial;
    }
    return typeof event.delta?.text === 'string' ? event.delta.text : undefined;
  };
}

export const appendClaudeToolRound: AppendToolRound = (body, assistant, results) => {
  const messages = body.messages as unknown[];
  messages.push({
    role: 'assistant',
    content: assistant.tool_calls.map((call) => ({
      type: 'tool_use',
      id: call.id,
      name: call.function.name,
      input: parseToolArguments(call.function.arguments).value,
    })),
  });
  for (const result of results) {
    messages.push({
      role: 'user',
      content: [{ type: 'tool_result', tool_use_id: result.tool_call_id, content: result.content }],
    });
  }
};

export class ClaudeClient extends ProviderClientBase {
  path(subPath: string): string {
    return anthropicPath(subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    const content = (response as { content?: { text?: unknown }[] } | undefined)?.content;
    const text = Array.isArray(content) ? content[0]?.text : undefined;
    return typeof text === 'string' ? text : '';
  }

  async chat(request: ChatRequest): Promise<void> {
    const controller = new AbortController();
    try {
      const config = callModelConfig(this.context, request.config);
      const { pluginTools, pluginFunctions, access } = this.context;
      const body: Record<string, unknown> = {
        messages: await claudeMessages(request.messages, this.isVision(config.model)),
        stream: request.config.stream,
        model: config.model,
        max_tokens: config.max_tokens,
        temperature: config.temperature,
        top_p: config.top_p,
        top_k: 5,
      };
      const tools = pluginTools.flatMap((tool) =>
        tool.function
          ? [
              {
                name: tool.function.name,
                description: tool.function.description,
                input_schema: tool.function.parameters,
              },
            ]
          : [],
      );
      if (tools.length > 0) body.tools = tools;
      request.onController?.(controller);
      const url = this.path(Paths.Anthropic.ChatPath);
      const headers = {
        ...requestHeaders(this.context),
        'anthropic-version': access.anthropicApiVersion,
      };

      if (request.config.stream) {
        // The tools travel in the body already, in the messages API's own shape.
        runChatStream({
          url,
          body,
          headers,
          tools: [],
          functions: pluginFunctions,
          controller,
          parseChunk: claudeChunkReader(request),
          appendToolRound: appendClaudeToolRound,
          request,
        });
        return;
      }

      const response = await postOnce(url, body, headers, controller);
      const answer: unknown = await response.json();
      console.log('[Response] claude response: ', answer);
      request.onFinish(this.extractMessage(answer), response);
    } catch (error) {
      if (controller.signal.aborted) {
        // A stop while waiting ends the call with nothing, as an answer rather than a failure.
        request.onFinish('', new Response(null, { status: 400 }));
        return;
      }
      console.error('failed to chat', error);
      request.onError?.(error instanceof Error ? error : new Error(String(error)));
    }
  }
}
