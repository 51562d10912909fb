// The chat-completions stream format shared by the service client and the OpenAI client.
import type { AppendToolRound } from './stream-engine';
import type { StreamChunk } from './thinking-splitter';
import { mergeToolCallDeltas, type ToolCall } from './tool-calls';
import { postOnce } from './post-once';
import { timeoutForModel } from './model-props';

export interface CompletionDelta {
  content?: string | null;
  reasoning_content?: string | null;
  tool_calls?: unknown[];
}

export function parseChunk(data: string, pendingCalls: ToolCall[]): StreamChunk {
  const json = JSON.parse(data) as { choices?: { delta?: CompletionDelta }[] };
  const choices = json.choices;
  if (!choices || choices.length === 0) return { isThinking: false, content: '' };
  return chunkFromDelta(choices[0]?.delta ?? {}, pendingCalls);
}

/** One delta's reasoning or answer text, with its tool-call fragments merged. */
export function chunkFromDelta(delta: CompletionDelta, pendingCalls: ToolCall[]): StreamChunk {
  if (Array.isArray(delta.tool_calls) && delta.tool_calls.length > 0) {
    mergeToolCallDeltas(pendingCalls, delta.tool_calls);
  }
  if (delta.reasoning_content) return { isThinking: true, content: delta.reasoning_content };
  if (delta.content) return { isThinking: false, content: delta.content };
  return { isThinking: false, content: '' };
}

export const appendToolRound: AppendToolRound = (body, assistant, results) => {
  const messages = body.messages as unknown[];
  messages.push(assistant, ...results);
};

/** One chat request answered whole, aborted when the model's time limit passes. */
export async function postChatOnce(
  url: string,
  body: unknown,
  headers: Record<string, string>,
  controller: AbortController,
  model: string,
): Promise<Response> {
  return postOnce(url, body, headers, controller, timeoutForModel(model));
}
