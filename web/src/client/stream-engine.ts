// Reads a streamed chat answer, reveals it gradually, and runs the tools the model calls,
// sending follow-up rounds until it answers without tools.
import { fetchEventSource, type EventSourceMessage } from '@microsoft/fetch-event-source';
import Locale from '../locales';
import type { ChatRequest, ToolCallInfo } from './api';
import { nextFrame } from './frames';
import { hostFetch } from './host-fetch';
import { asJsonBlock } from './json-block';
import { STANDARD_TIMEOUT_MS } from './models';
import { ThinkingSplitter, type StreamChunk } from './thinking-splitter';
import { parseToolArguments, type ToolCall } from './tool-calls';
import { isPlainObject, normaliseCitations } from '../utils/normalise-values';

export const MAX_TOOL_ROUNDS = 6;
export const TOOL_ROUND_PAUSE_MS = 60;
export const TOOL_LIMIT_TEXT =
  '_KivoAPI: đã đạt giới hạn số lần gọi công cụ. Vui lòng chia nhỏ yêu cầu hoặc thử lại._';
export const EMPTY_RESPONSE = 'empty response from server';

export interface ToolDefinition {
  type: string;
  function?: { name: string; description?: string; parameters?: unknown };
}

/** What a tool function may answer: a result text, or a plugin's HTTP-like answer. */
export interface ToolAnswer {
  content?: unknown;
  data?: unknown;
  statusText?: unknown;
  status?: number;
}

export type ToolFunction = (args: Record<string, unknown>) => Promise<ToolAnswer | unknown>;
export type FunctionTable = Record<string, ToolFunction>;

export interface AssistantToolMessage {
  role: 'assistant';
  tool_calls: ToolCall[];
}

export interface ToolResultMessage {
  name: string;
  role: 'tool';
  content: string;
  tool_call_id: string;
}

export type RequestBody = Record<string, unknown>;

export type AppendToolRound = (
  body: RequestBody,
  assistant: AssistantToolMessage,
  results: ToolResultMessage[],
) => void;

export interface StreamOptions<Parsed> {
  url: string;
  body: RequestBody;
  headers: Record<string, string>;
  tools: ToolDefinition[];
  functions: FunctionTable;
  controller: AbortController;
  parseChunk: (data: string, pendingCalls: ToolCall[]) => Parsed | undefined;
  appendToolRound: AppendToolRound;
  request: ChatRequest;
}

class ToolFailure extends Error {}

function toolResultText(answer: unknown): string {
  const result = (answer ?? {}) as ToolAnswer;
  if (typeof result.content === 'string') return result.content;
  const value = result.data ?? result.statusText;
  const text = typeof value === 'string' ? value : (JSON.stringify(value) ?? '');
  if (typeof result.status === 'number' && result.status >= 300) throw new ToolFailure(text);
  return text;
}

/** What a failing answer says, for the reply: its JSON as a code block, or its text. */
export async function errorAnswerText(response: Response): Promise<string | undefined> {
  if (response.status === 401) return Locale.Error.Unauthorized;
  const body = await response.clone().text();
  if (!body) return undefined;
  try {
    return asJsonBlock(JSON.parse(body));
  } catch {
    return body;
  }
}

/** One chat call: the state that lives across its tool rounds. */
class StreamRun<Parsed> {
  private shown = '';
  private remaining = '';
  private finished = false;
  private failed = false;
  private toolsRunning = false;
  private pending: ToolCall[] = [];
  private toolRounds = 0;
  private round = 0;
  private response?: Response;
  private openTimer?: ReturnType<typeof setTimeout>;

  constructor(
    private readonly options: StreamOptions<Parsed>,
    private readonly chunkStep: (data: string, run: StreamRun<Parsed>) => void,
    private readonly hadHiddenText: () => boolean,
  ) {}

  get pendingCalls(): ToolCall[] {
    return this.pending;
  }

  queueText(text: string): void {
    this.remaining += text;
  }

  start(): void {
    console.log('[ChatAPI] start');
    this.options.controller.signal.addEventListener('abort', () => this.finish());
    nextFrame(this.reveal);
    this.sendRound();
  }

  private get signal(): AbortSignal {
    return this.options.controller.signal;
  }

  private reveal = (): void => {
    if (this.failed) return;
    if (this.finished || this.signal.aborted) {
      this.shown += this.remaining;
      this.remaining = '';
      console.log('[Response Animation] finished');
      if (!this.shown && !this.hadHiddenText()) {
        this.options.request.onError?.(new Error(EMPTY_RESPONSE));
      }
      return;
    }
    if (this.remaining.length > 0) {
      const count = Math.max(1, Math.round(this.remaining.length / 60));
      const piece = this.remaining.slice(0, count);
      this.remaining = this.remaining.slice(count);
      this.shown += piece;
      this.options.request.onUpdate?.(this.shown, piece);
    }
    nextFrame(this.reveal);
  };

  private sendRound(): void {
    const round = ++this.round;
    const current = () => round === this.round && !this.finished;
    const { url, body, headers, tools, controller } = this.options;
    this.openTimer = setTimeout(() => controller.abort(), STANDARD_TIMEOUT_MS);

    void fetchEventSource(url, {
      method: 'POST',
      body: JSON.stringify(tools.length > 0 ? { ...body, tools } : body),
      headers,
      signal: controller.signal,
      openWhenHidden: true,
      fetch: hostFetch,
      onopen: async (response) => {
        clearTimeout(this.openTimer);
        const contentType = response.headers.get('content-type') ?? '';
        console.log('[Request] response content type: ', contentType);
        this.response = response;
        if (!current()) return;
        if (contentType.startsWith('text/plain')) {
          this.shown = await response.clone().text();
          this.finish();
        } else if (
          !response.ok ||
          !contentType.startsWith('text/event-stream') ||
          response.status !== 200
        ) {
          const extra = await errorAnswerText(response);
          this.shown = [this.shown, ...(extra === undefined ? [] : [extra])].join('\n\n');
          this.finish();
        }
      },
      onmessage: (event: EventSourceMessage) => {
        if (!current()) return;
        if (event.data === '[DONE]') {
          this.round++;
          this.finish();
          return;
        }
        if (!event.data.trim()) return;
        try {
          this.chunkStep(event.data, this);
        } catch {
          console.error('[Request] parse error', event.data);
        }
      },
      onclose: () => {
        if (!current()) return;
        this.round++;
        this.finish();
      },
      onerror: (error: unknown) => {
        clearTimeout(this.openTimer);
        if (current()) {
          this.failed = true;
          this.finished = true;
          this.options.request.onError?.(error instanceof Error ? error : new Error(String(error)));
        }
        // Thrown so that the reader gives up instead of retrying.
        throw error;
      },
    }).catch(() => {});
  }

  private finish(): void {
    if (this.finished) return;
    // A stop ends the call with what it has; tools still pending are not run.
    if (this.signal.aborted) this.pending = [];
    if (this.toolsRunning) return;
    if (this.pending.length > 0) {
      if (this.toolRounds >= MAX_TOOL_ROUNDS) {
        this.endAtToolLimit();
      } else {
        void this.runToolRound();
      }
      return;
    }
    console.log('[ChatAPI] end');
    this.complete(this.shown + this.remaining);
  }

  private complete(text: string): void {
    clearTimeout(this.openTimer);
    this.finished = true;
    this.options.request.onFinish(text, this.response);
  }

  private endAtToolLimit(): void {
    console.warn(`[ChatAPI] reached max tool rounds (${MAX_TOOL_ROUNDS}), aborting tool loop`);
    this.pending = [];
    // Text not yet revealed belongs to the answer too.
    this.shown += this.remaining;
    this.remaining = '';
    const piece = '\n\n' + TOOL_LIMIT_TEXT;
    this.shown += piece;
    this.options.request.onUpdate?.(this.shown, piece);
    this.complete(this.shown);
  }

  private async runToolRound(): Promise<void> {
    this.toolRounds++;
    const calls = this.pending;
    this.pending = [];
    this.toolsRunning = true;
    const assistant: AssistantToolMessage = { role: 'assistant', tool_calls: calls };
    const results = await Promise.all(calls.map((call) => this.runToolCall(call)));
    this.options.appendToolRound(this.options.body, assistant, results);

    setTimeout(() => {
      this.toolsRunning = false;
      if (this.signal.aborted) {
        this.finish();
        return;
      }
      console.log('[ChatAPI] restart');
      this.sendRound();
    }, TOOL_ROUND_PAUSE_MS);
  }

  private async runToolCall(call: ToolCall): Promise<ToolResultMessage> {
    const { request, functions } = this.options;
    const info: ToolCallInfo = call;
    request.onBeforeTool?.(info);
    let content: string;
    try {
      const args = parseToolArguments(call.function.arguments).value;
      const fn = functions[call.function.name];
      if (!fn) throw new Error(`no local function for tool ${call.function.name}`);
      content = toolResultText(await fn(args));
      request.onAfterTool?.({ ...call, content, isError: false });
    } catch (error) {
      content = error instanceof ToolFailure ? error.message : String(error);
      request.onAfterTool?.({ ...call, content, isError: true, errorMsg: content });
    }
    return { name: call.function.name, role: 'tool', content, tool_call_id: call.id };
  }
}

/** Plain text streams: `parseChunk` returns the text to add. */
export function runChatStream(options: StreamOptions<string>): void {
  const run = new StreamRun(
    options,
    (data, self) => {
      const text = options.parseChunk(data, self.pendingCalls);
      if (text) self.queueText(text);
    },
    () => false,
  );
  run.start();
}

interface SideChannelEvent {
  object?: string;
  citations?: unknown;
  phase?: unknown;
  query?: unknown;
}

function sideChannel(data: string): SideChannelEvent {
  try {
    const event: unknown = JSON.parse(data);
    return isPlainObject(event) ? (event as SideChannelEvent) : {};
  } catch {
    return {};
  }
}

/** Streams that may carry reasoning and the service's citation and status events. */
export function runThinkingChatStream(options: StreamOptions<StreamChunk>): void {
  const { request } = options;
  const splitter = new ThinkingSplitter(request.onThinking, request.onReasoning);
  const run = new StreamRun(
    options,
    (data, self) => {
      if (data.includes('kivoapi.citations')) {
        const event = sideChannel(data);
        if (event.object === 'kivoapi.citations' && Array.isArray(event.citations)) {
          // The service's entries are stored and drawn: only well-formed ones go on.
          const citations = normaliseCitations(event.citations);
          if (citations.length > 0) request.onCitations?.(citations);
        }
        return;
      }
      if (data.includes('kivoapi.status')) {
        const event = sideChannel(data);
        if (event.object === 'kivoapi.status' && typeof event.phase === 'string' && event.phase) {
          const query = typeof event.query === 'string' ? event.query : undefined;
          request.onStatus?.({ phase: event.phase, query });
        }
        return;
      }
      const chunk = options.parseChunk(data, self.pendingCalls);
      if (!chunk) return;
      const text = splitter.accept(chunk);
      if (text) self.queueText(text);
    },
    () => splitter.hadHiddenText,
  );
  run.start();
}
