// The client of the OpenAI API (also serving Azure deployments).
import Locale from '../locales';
import type {
  ChatRequest,
  ProviderClient,
  RequestMessage,
  SpeechRequest,
  UsageFigures,
} from './api';
import { openaiPath } from './base-url';
import { inlineCachedImages, storeGeneratedImage } from './cached-images';
import { requestHeaders } from './headers';
import { hostFetch } from './host-fetch';
import { messageText, type ContentPart } from './message-content';
import { BUILTIN_MODELS, STANDARD_TIMEOUT_MS, type ModelEntry } from './models';
import { isVisionCapable } from './model-props';
import { buildModelTable } from './model-table';
import { appendToolRound, parseChunk, postChatOnce } from './openai-compatible';
import { Azure, OpenaiPath } from './provider-paths';
import { ServiceProvider } from './providers';
import { callModelConfig, type RequestContext, type RequestModelConfig } from './request-context';
import { runThinkingChatStream } from './stream-engine';

export interface ModelClass {
  dalle3: boolean;
  reasoning: boolean;
  gpt5: boolean;
  vision: boolean;
}

/** What sets a model's request apart; `visionModels` lists more image-capable models. */
export function modelClass(model: string, visionModels: string): ModelClass {
  return {
    dalle3: model === 'dall-e-3',
    reasoning: ['o1', 'o3', 'o4-mini'].some((prefix) => model.startsWith(prefix)),
    gpt5: model.startsWith('gpt-5'),
    vision: isVisionCapable(model, visionModels),
  };
}

/** The request body of a chat or, for DALL-E 3, an image request. */
export async function openaiBody(
  messages: RequestMessage[],
  config: RequestModelConfig,
  request: ChatRequest['config'],
  visionModels: string,
): Promise<Record<string, unknown>> {
  const kind = modelClass(config.model, visionModels);
  if (kind.dalle3) {
    const last = messages.at(-1);
    return {
      model: config.model,
      prompt: last ? messageText(last) : '',
      response_format: 'b64_json',
      n: 1,
      size: request.size ?? '1024x1024',
      quality: request.quality ?? 'standard',
      style: request.style ?? 'vivid',
    };
  }

  const sent: { role: string; content: string | ContentPart[] }[] = [];
  for (const message of messages) {
    if (kind.reasoning && message.role === 'system') continue;
    const content = kind.vision ? await inlineCachedImages(message.content) : messageText(message);
    sent.push({ role: message.role, content });
  }
  const body: Record<string, unknown> = {
    messages: sent,
    stream: request.stream,
    model: config.model,
    temperature: kind.reasoning || kind.gpt5 ? 1 : config.temperature,
    presence_penalty: kind.reasoning ? 0 : config.presence_penalty,
    frequency_penalty: kind.reasoning ? 0 : config.frequency_penalty,
    top_p: kind.reasoning ? 1 : config.top_p,
  };
  if (kind.gpt5) {
    body.max_completion_tokens = config.max_tokens;
  } else if (kind.reasoning) {
    sent.unshift({ role: 'developer', content: 'Formatting re-enabled' });
    body.max_completion_tokens = config.max_tokens;
  } else if (kind.vision) {
    body.max_tokens = Math.max(config.max_tokens, 4000);
  }
  return body;
}

function azureDeployment(context: RequestContext, model: string): string {
  const { access } = context;
  const rows = buildModelTable(
    context.models,
    [context.customModels, access.customModels].join(','),
    access.defaultModel,
  );
  const row = rows.find(
    (r) => r.name === model && r.provider?.providerName === ServiceProvider.Azure,
  );
  return row?.displayName || row?.name || model;
}

function chatSubPath(context: RequestContext, config: RequestModelConfig): string {
  const dalle = modelClass(config.model, context.access.visionModels).dalle3;
  if (config.providerName !== ServiceProvider.Azure) {
    return dalle ? OpenaiPath.ImagePath : OpenaiPath.ChatPath;
  }
  const { access } = context;
  const version = access.useCustomConfig ? access.azureApiVersion : '';
  const deployment = azureDeployment(context, config.model);
  return dalle ? Azure.ImagePath(deployment, version) : Azure.ChatPath(deployment, version);
}

function localDate(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export class OpenAIClient implements ProviderClient {
  constructor(private readonly context: RequestContext) {}

  path(subPath: string): string {
    return openaiPath(subPath, this.context.access);
  }

  extractMessage(response: unknown): string | ContentPart[] {
    const json = response as {
      error?: unknown;
      data?: { url?: string; b64_json?: string }[];
      choices?: { message?: { content?: string } }[];
    };
    if (json?.error) return '```\n' + JSON.stringify(json, null, 4) + '\n```';
    if (json?.data) {
      return [{ type: 'image_url', image_url: { url: json.data[0]?.url ?? '' } }];
    }
    return json?.choices?.[0]?.message?.content ?? (json as unknown as string);
  }

  private async extractWithImage(response: unknown): Promise<string | ContentPart[]> {
    const json = response as { error?: unknown; data?: { url?: string; b64_json?: string }[] };
    const first = json?.data?.[0];
    if (!json?.error && first && !first.url && first.b64_json) {
      const url = await storeGeneratedImage(first.b64_json);
      return [{ type: 'image_url', image_url: { url } }];
    }
    return this.extractMessage(response);
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const { visionModels } = this.context.access;
      const config = callModelConfig(this.context, request.config);
      const dalle = modelClass(config.model, visionModels).dalle3;
      const body = await openaiBody(request.messages, config, request.config, visionModels);
      console.log('[Request] openai payload: ', body);
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(chatSubPath(this.context, config));
      const headers = requestHeaders(this.context);

      if (request.config.stream && !dalle) {
        runThinkingChatStream({
          url,
          body,
          headers,
          tools: this.context.pluginTools,
          functions: this.context.pluginFunctions,
          controller,
          parseChunk,
          appendToolRound,
          request,
        });
        return;
      }

      const response = await postChatOnce(url, body, headers, controller, config.model);
      request.onFinish(await this.extractWithImage(await response.json()), response);
    } catch (error) {
      console.log('[Request] failed to make a chat request', error);
      request.onError?.(error instanceof Error ? error : new Error(String(error)));
    }
  }

  async speech(request: SpeechRequest): Promise<ArrayBuffer> {
    const body = {
      model: request.model,
      input: request.input,
      voice: request.voice,
      response_format: request.response_format,
      speed: request.speed,
    };
    console.log('[Request] openai speech payload: ', body);
    const controller = new AbortController();
    request.onController?.(controller);
    try {
      const timer = setTimeout(() => controller.abort(), STANDARD_TIMEOUT_MS);
      const response = await hostFetch(this.path(OpenaiPath.SpeechPath), {
        method: 'POST',
        body: JSON.stringify(body),
        headers: requestHeaders(this.context),
        signal: controller.signal,
      });
      clearTimeout(timer);
      return await response.arrayBuffer();
    } catch (error) {
      console.log('[Request] failed to make a speech request', error);
      throw error;
    }
  }

  async usage(): Promise<UsageFigures> {
    const now = new Date();
    const start = localDate(new Date(now.getFullYear(), now.getMonth(), 1));
    const end = localDate(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1));
    const get = (path: string) =>
      hostFetch(this.path(path), { method: 'GET', headers: requestHeaders(this.context) });
    const [used, subs] = await Promise.all([
      get(`${OpenaiPath.UsagePath}?start_date=${start}&end_date=${end}`),
      get(OpenaiPath.SubsPath),
    ]);
    if (used.status === 401) throw new Error(Locale.Error.Unauthorized);
    if (!used.ok || !subs.ok) throw new Error('Failed to query usage from openai');

    const usage = (await used.json()) as {
      total_usage?: number;
      error?: { type?: string; message?: string };
    };
    const subscription = (await subs.json()) as { hard_limit_usd?: number };
    if (usage.error?.type) throw new Error(usage.error.message);
    return {
      used: Math.round(usage.total_usage ?? 0) / 100,
      total: Math.round(100 * (subscription.hard_limit_usd ?? 0)) / 100,
    };
  }

  async models(): Promise<ModelEntry[]> {
    // Listing is switched off: the built-in table is the list.
    return BUILTIN_MODELS.map((m) => ({ ...m, provider: m.provider && { ...m.provider } }));
  }
}
