import type { ContentPart, MessageRole } from './message-content';
import type { ModelEntry } from './models';
import { ModelProvider, ServiceProvider, SINGLE_SERVICE_MODE, type ClientKind } from './providers';
import type { RequestContext, RequestModelConfig } from './request-context';
import { shareToShareGPT } from './share';

export interface RequestMessage {
  role: MessageRole;
  content: string | ContentPart[];
}

export interface ChatCallConfig extends Partial<RequestModelConfig> {
  model: string;
  providerName?: string;
  stream?: boolean;
  size?: string;
  quality?: string;
  style?: string;
}

export interface ToolCallInfo {
  id?: string;
  index?: number;
  type?: string;
  function?: { name?: string; arguments?: string };
  content?: string;
  isError?: boolean;
  errorMsg?: string;
}

export interface ChatStatus {
  phase: string;
  query?: string;
}

export interface ChatRequest {
  messages: RequestMessage[];
  config: ChatCallConfig;
  onUpdate?: (text: string, chunk: string) => void;
  /** `response` is missing when the call ended before any answer arrived. */
  onFinish: (text: string | ContentPart[], response?: Response) => void;
  onError?: (error: Error) => void;
  onController?: (controller: AbortController) => void;
  onBeforeTool?: (call: ToolCallInfo) => void;
  onAfterTool?: (call: ToolCallInfo) => void;
  onThinking?: (thinking: boolean) => void;
  /** The whole reasoning text received so far; it is never part of the answer. */
  onReasoning?: (reasoning: string) => void;
  /** Entries as the service sends them. */
  onCitations?: (citations: unknown[]) => void;
  onStatus?: (status: ChatStatus) => void;
}

export interface SpeechRequest {
  model: string;
  input: string;
  voice: string;
  response_format?: string;
  speed?: number;
  onController?: (controller: AbortController) => void;
}

/** The service account's balance, as the usage query found it. */
export interface ServiceBalance {
  micros: number;
  credits: number;
  vnd: number;
}

export interface UsageFigures {
  used: number;
  total: number;
  /** Only from the service, and only when it answered. */
  balance?: ServiceBalance;
}

/** What every provider client offers. */
export interface ProviderClient {
  chat(request: ChatRequest): Promise<void>;
  speech(request: SpeechRequest): Promise<ArrayBuffer>;
  usage(): Promise<UsageFigures>;
  models(): Promise<ModelEntry[]>;
  path(subPath: string, ...rest: unknown[]): string;
  extractMessage(response: unknown): string | ContentPart[];
  imageModels?(): Promise<ModelEntry[]>;
}

type ClientFactory = (context: RequestContext) => ProviderClient;
const clientFactories = new Map<ClientKind, ClientFactory>();

/**
 * Makes a client kind available. Each provider client module registers itself, so the
 * registry needs no knowledge of the clients' code.
 */
export function registerProviderClient(kind: ClientKind, factory: ClientFactory): void {
  clientFactories.set(kind, factory);
}

/** Which client object serves a client kind; unknown kinds use the OpenAI client. */
export function resolveClientKind(kind: string): ClientKind {
  const known: string[] = Object.values(ModelProvider);
  if (kind === ModelProvider.Stability || !known.includes(kind)) return ModelProvider.GPT;
  return kind as ClientKind;
}

export class ClientApi {
  private readonly kind: ClientKind;
  private client?: ProviderClient;

  constructor(
    kind: ClientKind | string,
    private readonly context: RequestContext,
  ) {
    this.kind = resolveClientKind(kind);
  }

  /** The provider client; made on first use, so sharing works without one. */
  get llm(): ProviderClient {
    if (!this.client) {
      const factory = clientFactories.get(this.kind);
      if (!factory) throw new Error(`no client registered for ${this.kind}`);
      this.client = factory(this.context);
    }
    return this.client;
  }

  share(messages: RequestMessage[], avatarUrl: string | null = null) {
    return shareToShareGPT(messages, avatarUrl);
  }
}

const PROVIDER_CLIENT_KIND: Record<string, ClientKind> = {
  [ServiceProvider.Google]: ModelProvider.GeminiPro,
  [ServiceProvider.Anthropic]: ModelProvider.Claude,
  [ServiceProvider.Baidu]: ModelProvider.Ernie,
  [ServiceProvider.ByteDance]: ModelProvider.Doubao,
  [ServiceProvider.Alibaba]: ModelProvider.Qwen,
  [ServiceProvider.Tencent]: ModelProvider.Hunyuan,
  [ServiceProvider.Moonshot]: ModelProvider.Moonshot,
  [ServiceProvider.Iflytek]: ModelProvider.Iflytek,
  [ServiceProvider.DeepSeek]: ModelProvider.DeepSeek,
  [ServiceProvider.XAI]: ModelProvider.XAI,
  [ServiceProvider.ChatGLM]: ModelProvider.ChatGLM,
  [ServiceProvider.SiliconFlow]: ModelProvider.SiliconFlow,
  [ServiceProvider.AI302]: ModelProvider.AI302,
  [ServiceProvider.KivoAPI]: ModelProvider.KivoAPI,
};

/** The client kind a provider name maps to; OpenAI, Azure, Stability and others use GPT. */
export function clientKindForProvider(
  provider: string | undefined,
  singleServiceMode: boolean = SINGLE_SERVICE_MODE,
): ClientKind {
  if (singleServiceMode) return ModelProvider.KivoAPI;
  return PROVIDER_CLIENT_KIND[provider ?? ''] ?? ModelProvider.GPT;
}

export function clientForProvider(
  provider: string | undefined,
  context: RequestContext,
): ClientApi {
  return new ClientApi(clientKindForProvider(provider), context);
}
