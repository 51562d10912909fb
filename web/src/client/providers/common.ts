// What the provider clients beyond the service and OpenAI share: the default operations, the
// chat-completions body, one-shot requests with a time limit, and failure reporting.
import type {
  ChatRequest,
  ProviderClient,
  RequestMessage,
  SpeechRequest,
  UsageFigures,
} from '../api';
import { inlineCachedImages } from '../cached-images';
import { messageText, type ContentPart } from '../message-content';
import type { ModelEntry } from '../models';
import { isVisionCapable } from '../model-props';
import type { RequestContext, RequestModelConfig } from '../request-context';
import { mergeToolCallDeltas, type ToolCall } from '../tool-calls';
import { visibleAnswerText } from '../kivoapi-client';

export { postOnce } from '../post-once';

export const NOT_IMPLEMENTED = 'Method not implemented.';

/** The operations a provider without speech, usage or a model list answers. */
export abstract class ProviderClientBase implements ProviderClient {
  constructor(protected readonly context: RequestContext) {}

  abstract chat(request: ChatRequest): Promise<void>;
  abstract path(subPath: string, ...rest: unknown[]): string;
  abstract extractMessage(response: unknown): string | ContentPart[];

  async speech(_request: SpeechRequest): Promise<ArrayBuffer> {
    throw new Error(NOT_IMPLEMENTED);
  }

  async usage(): Promise<UsageFigures> {
    return { used: 0, total: 0 };
  }

  async models(): Promise<ModelEntry[]> {
    return [];
  }

  protected isVision(model: string): boolean {
    return isVisionCapable(model, this.context.access.visionModels);
  }
}

export function asError(error: unknown): Error {
  return error instanceof Error ? error : new Error(String(error));
}

/** A failed chat call: logged, then told to the caller. */
export function reportChatFailure(request: ChatRequest, error: unknown, line = CHAT_FAILURE_LINE) {
  console.log(line, error);
  request.onError?.(asError(error));
}

export const CHAT_FAILURE_LINE = '[Request] failed to make a chat request';

/** The chat-completions body most providers accept. */
export function completionsBody(
  messages: unknown[],
  config: RequestModelConfig,
  stream: boolean | undefined,
): Record<string, unknown> {
  return {
    messages,
    stream,
    model: config.model,
    temperature: config.temperature,
    presence_penalty: config.presence_penalty,
    frequency_penalty: config.frequency_penalty,
    top_p: config.top_p,
  };
}

/** How a provider wants each message's content. */
export type ContentRule = 'text' | 'inlined' | 'inlined-if-vision';

/**
 * Messages with their content prepared: assistant replies optionally as their visible answer
 * text, every other message as its text or with cached images inlined.
 */
export async function prepareMessages(
  messages: RequestMessage[],
  rule: ContentRule,
  options: { vision: boolean; answerText: boolean },
): Promise<RequestMessage[]> {
  const inline = rule === 'inlined' || (rule === 'inlined-if-vision' && options.vision);
  const prepared: RequestMessage[] = [];
  for (const message of messages) {
    let content: string | ContentPart[];
    if (options.answerText && message.role === 'assistant') {
      content = visibleAnswerText(message.content);
    } else {
      content = inline ? await inlineCachedImages(message.content) : messageText(message);
    }
    prepared.push({ role: message.role, content });
  }
  return prepared;
}

interface CompletionAnswer {
  choices?: { message?: { content?: unknown } }[];
}

/** The answer text of a chat-completions answer, or "". */
export function completionText(response: unknown): string {
  const content = (response as CompletionAnswer | undefined)?.choices?.[0]?.message?.content;
  return typeof content === 'string' ? content : '';
}

/**
 * The plain chunk reader of streams without reasoning: the delta's text, with its tool-call
 * fragments merged when it carries any.
 */
export function parsePlainChunk(data: string, pendingCalls: ToolCall[]): string | undefined {
  const json = JSON.parse(data) as {
    choices?: { delta?: { content?: unknown; tool_calls?: unknown } }[];
  };
  const delta = json.choices?.[0]?.delta;
  if (Array.isArray(delta?.tool_calls) && delta.tool_calls.length > 0) {
    mergeToolCallDeltas(pendingCalls, delta.tool_calls);
  }
  return typeof delta?.content === 'string' ? delta.content : undefined;
}

/** `url` with one more query parameter. */
export function withQuery(url: string, name: string, value: string): string {
  return `${url}${url.includes('?') ? '&' : '?'}${name}=${encodeURIComponent(value)}`;
}

/** The data URL of an image split into its MIME type, encoding and data. */
export function splitDataUrl(url: string): { mimeType: string; encoding: string; data: string } {
  const colon = url.indexOf(':');
  const semicolon = url.indexOf(';');
  const comma = url.indexOf(',');
  return {
    mimeType: url.slice(colon + 1, semicolon),
    encoding: url.slice(semicolon + 1, comma),
    data: url.slice(comma + 1),
  };
}
