// The Gemini client: contents of alternating user and model turns, server-sent events of
// candidates, and function calls answered with function responses.
import type { ChatRequest, RequestMessage, UsageFigures } from '../api';
import { googlePath } from '../base-url';
import { inlineCachedImages } from '../cached-images';
import { requestHeaders } from '../headers';
import { messageText } from '../message-content';
import { timeoutForModel } from '../model-props';
import * as Paths from '../provider-paths';
import { callModelConfig } from '../request-context';
import { runChatStream, type AppendToolRound } from '../stream-engine';
import { parseToolArguments, type ToolCall } from '../tool-calls';
import { newId } from '../../utils/id';
import {
  NOT_IMPLEMENTED,
  postOnce,
  ProviderClientBase,
  reportChatFailure,
  splitDataUrl,
} from './common';

export interface GeminiPart {
  text?: string;
  inline_data?: { mime_type: string; data: string };
  functionCall?: { name: string; args: unknown };
  functionResponse?: { name: string; response: unknown };
}

export interface GeminiContent {
  role: string;
  parts: GeminiPart[];
}

const HARM_CATEGORIES = [
  'HARM_CATEGORY_HARASSMENT',
  'HARM_CATEGORY_HATE_SPEECH',
  'HARM_CATEGORY_SEXUALLY_EXPLICIT',
  'HARM_CATEGORY_DANGEROUS_CONTENT',
];

/** Turns of "user" and "model"; neighbours of one role become one turn. */
export async function geminiContents(
  messages: RequestMessage[],
  vision: boolean,
): Promise<GeminiContent[]> {
  const contents: GeminiContent[] = [];
  for (const message of messages) {
    const content = await inlineCachedImages(message.content);
    const role = message.role === 'assistant' ? 'model' : 'user';
    const parts: GeminiPart[] = [{ text: messageText({ content }) }];
    if (vision && Array.isArray(content)) {
      for (const part of content) {
        if (part.type !== 'image_url') continue;
        const { mimeType, data } = splitDataUrl(part.image_url.url);
        parts.push({ inline_data: { mime_type: mimeType, data } });
      }
    }
    const last = contents.at(-1);
    if (last && last.role === role) last.parts.push(...parts);
    else contents.push({ role, parts });
  }
  return contents;
}

interface GeminiAnswer {
  candidates?: { content?: { parts?: GeminiPart[] } }[];
  promptFeedback?: { blockReason?: string };
  error?: { message?: string };
}

function candidateParts(answer: GeminiAnswer | undefined): GeminiPart[] {
  const parts = answer?.candidates?.[0]?.content?.parts;
  return Array.isArray(parts) ? parts : [];
}

export function parseGeminiChunk(data: string, pendingCalls: ToolCall[]): string {
  const parts = candidateParts(JSON.parse(data) as GeminiAnswer);
  const call = parts[0]?.functionCall;
  if (call) {
    pendingCalls.push({
      id: newId(),
      index: pendingCalls.length,
      type: 'function',
      function: { name: call.name, arguments: JSON.stringify(call.args ?? {}) },
    });
  }
  // A function-call part carries no text; it adds nothing to the answer.
  return parts
    .filter((part) => typeof part.text === 'string')
    .map((part) => part.text)
    .join('\n\n');
}

export const appendGeminiToolRound: AppendToolRound = (body, assistant, results) => {
  const contents = body.contents as GeminiContent[];
  contents.push({
    role: 'model',
    parts: assistant.tool_calls.map((call) => ({
      functionCall: {
        name: call.function.name,
        args: parseToolArguments(call.function.arguments).value,
      },
    })),
  });
  for (const result of results) {
    contents.push({
      role: 'function',
      parts: [
        {
          functionResponse: {
            name: result.name,
            response: { name: result.name, content: result.content },
          },
        },
      ],
    });
  }
};

function answerTextOf(answer: GeminiAnswer | undefined): string {
  return candidateParts(answer)
    .map((part) => part.text ?? '')
    .filter((text) => text.trim() !== '')
    .join('\n\n');
}

export class GeminiProClient extends ProviderClientBase {
  path(subPath: string, stream = false): string {
    return googlePath(subPath, stream, this.context.access);
  }

  extractMessage(response: unknown): string {
    const direct = answerTextOf(response as GeminiAnswer);
    if (direct) return direct;
    if (Array.isArray(response)) {
      const joined = response.map((chunk) => answerTextOf(chunk as GeminiAnswer)).join('');
      if (joined) return joined;
    }
    return (response as GeminiAnswer | undefined)?.error?.message ?? '';
  }

  async usage(): Promise<UsageFigures> {
    throw new Error(NOT_IMPLEMENTED);
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const stream = Boolean(request.config.stream);
      const { pluginTools, pluginFunctions, access } = this.context;
      const body: Record<string, unknown> = {
        contents: await geminiContents(request.messages, this.isVision(config.model)),
        generationConfig: {
          temperature: config.temperature,
          maxOutputTokens: config.max_tokens,
          topP: config.top_p,
        },
        safetySettings: HARM_CATEGORIES.map((category) => ({
          category,
          threshold: access.googleSafetySettings,
        })),
      };
      const declarations = pluginTools.flatMap((tool) => (tool.function ? [tool.function] : []));
      if (declarations.length > 0) body.tools = [{ functionDeclarations: declarations }];

      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(Paths.Google.ChatPath(config.model), stream);
      const headers = requestHeaders(this.context);
      const limit = timeoutForModel(config.model);

      if (stream) {
        // The tools travel in the body already, in Gemini's own shape.
        runChatStream({
          url,
          body,
          headers,
          tools: [],
          functions: pluginFunctions,
          controller,
          parseChunk: parseGeminiChunk,
          appendToolRound: appendGeminiToolRound,
          request,
        });
        return;
      }

      const response = await postOnce(url, body, headers, controller, limit);
      const answer: unknown = await response.json();
      const blocked = blockReason(answer);
      if (blocked) {
        request.onError?.(new Error('Message is being blocked for reason: ' + blocked));
      }
      console.log('[Response] gemini-pro response: ', answer);
      request.onFinish(this.extractMessage(answer), response);
    } catch (error) {
      reportChatFailure(request, error);
    }
  }
}

function blockReason(answer: unknown): string | undefined {
  const answers = Array.isArray(answer) ? answer : [answer];
  for (const one of answers) {
    const reason = (one as GeminiAnswer | undefined)?.promptFeedback?.blockReason;
    if (reason) return reason;
  }
  return undefined;
}
