// The client of the KivoAPI service: chat, image generation, and the account's usage and model
// lists.
import type { ImageAnswer } from '../kivoapi/image-answer';
import { requestImageGenerations, type ImageGenerationParams } from '../kivoapi/image-generation';
import { OFFICE_TOOL_DEFINITION, OFFICE_TOOL_NAME, runOfficeTool } from '../kivoapi/office-tool';
import type {
  ChatRequest,
  ProviderClient,
  RequestMessage,
  ServiceBalance,
  UsageFigures,
} from './api';
import { providerPath } from './base-url';
import { requestHeaders } from './headers';
import { hostFetch } from './host-fetch';
import type { ContentPart } from './message-content';
import type { ModelEntry } from './models';
import { appendToolRound, parseChunk, postChatOnce } from './openai-compatible';
import { KivoAPIPath } from './provider-paths';
import { ServiceProvider } from './providers';
import { callModelConfig, type RequestContext } from './request-context';
import {
  reasoningEffort,
  rememberServiceModels,
  serviceModelRows,
  type ServiceModel,
} from './service-models';
import { runThinkingChatStream, type ToolDefinition } from './stream-engine';

const CREDIT_TO_VND = 26000;
const MICROS_PER_CREDIT = 1000000;

function firstText(content: RequestMessage['content']): string {
  if (typeof content === 'string') return content;
  const part = content.find((p): p is Extract<ContentPart, { type: 'text' }> => p.type === 'text');
  return part?.text ?? '';
}

/** An assistant message as sent back: quoted lines (status notes) and blank lines left out. */
export function visibleAnswerText(content: RequestMessage['content']): string {
  return firstText(content)
    .split('\n')
    .filter((line) => !line.startsWith('> ') && line.trim() !== '')
    .join('\n')
    .trim();
}

/** Replies before the first user message are left out; system messages always stay. */
export function serviceMessages(messages: RequestMessage[]): RequestMessage[] {
  let userSeen = false;
  const kept: RequestMessage[] = [];
  for (const message of messages) {
    if (message.role === 'user') userSeen = true;
    else if (message.role !== 'system' && !userSeen) continue;
    kept.push(
      message.role === 'assistant'
        ? { role: message.role, content: visibleAnswerText(message.content) }
        : { role: message.role, content: message.content },
    );
  }
  return kept;
}

const WEB_SEARCH_TOOL: ToolDefinition = { type: 'web_search' };

async function readServiceList(
  context: RequestContext,
  path: string,
  failureLog: string,
): Promise<ServiceModel[] | undefined> {
  try {
    const response = await hostFetch(providerPath(ServiceProvider.KivoAPI, path, context.access), {
      method: 'GET',
      headers: requestHeaders(context),
    });
    if (!response.ok) {
      console.error(failureLog, response.status);
      if (response.status === 401) context.onTokenRefused?.();
      return undefined;
    }
    const json = (await response.json()) as { data?: ServiceModel[] };
    return Array.isArray(json?.data) ? json.data : [];
  } catch (error) {
    console.error(failureLog, error);
    return undefined;
  }
}

function serviceBalance(micros: number, vnd: unknown): ServiceBalance {
  const credits = micros / MICROS_PER_CREDIT;
  return {
    micros,
    credits,
    vnd: typeof vnd === 'number' ? vnd : Math.round(credits * CREDIT_TO_VND),
  };
}

export class KivoAPIClient implements ProviderClient {
  constructor(private readonly context: RequestContext) {}

  path(subPath: string): string {
    return providerPath(ServiceProvider.KivoAPI, subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    const json = response as { choices?: { message?: { content?: string } }[] };
    return json?.choices?.[0]?.message?.content ?? '';
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const body = {
        messages: serviceMessages(request.messages),
        stream: request.config.stream,
        model: config.model,
        temperature: config.temperature,
        presence_penalty: config.presence_penalty,
        frequency_penalty: config.frequency_penalty,
        top_p: config.top_p,
        reasoning_effort: reasoningEffort(config, config.model),
      };
      console.log('[Request] kivoapi payload: ', body);
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(KivoAPIPath.ChatPath);
      const headers = requestHeaders(this.context);

      if (request.config.stream) {
        const { pluginTools, pluginFunctions } = this.context;
        runThinkingChatStream({
          url,
          body,
          headers,
          tools: [...pluginTools, OFFICE_TOOL_DEFINITION, WEB_SEARCH_TOOL],
          functions: { ...pluginFunctions, [OFFICE_TOOL_NAME]: runOfficeTool },
          controller,
          parseChunk,
          appendToolRound,
          request,
        });
        return;
      }

      const response = await postChatOnce(url, body, headers, controller, config.model);
      request.onFinish(this.extractMessage(await response.json()), response);
    } catch (error) {
      console.log('[Request] failed to make a chat request', error);
      request.onError?.(error instanceof Error ? error : new Error(String(error)));
    }
  }

  // Speech goes through the GPT client; the service offers no speech endpoint to this client.
  async speech(): Promise<ArrayBuffer> {
    throw new Error('Text to speech is not available through the KivoAPI client');
  }

  async usage(): Promise<UsageFigures> {
    let data: { balance_micros?: number; cost_micros?: number; balance_vnd?: unknown };
    try {
      const response = await hostFetch(this.path(KivoAPIPath.UsagePath), {
        method: 'GET',
        headers: requestHeaders(this.context),
      });
      if (response.status === 401) this.context.onTokenRefused?.();
      if (!response.ok) throw new Error('Failed to query usage from KivoAPI');
      data = ((await response.json()) as { data?: typeof data })?.data ?? {};
    } catch (error) {
      console.error('[KivoAPI] usage failed', error);
      return { used: 0, total: 0 };
    }
    const balance = serviceBalance(Number(data.balance_micros ?? 0), data.balance_vnd);
    return {
      used: Number(data.cost_micros ?? 0) / MICROS_PER_CREDIT,
      total: balance.credits,
      balance,
    };
  }

  async models(): Promise<ModelEntry[]> {
    const list = await readServiceList(
      this.context,
      KivoAPIPath.ListModelPath,
      '[KivoAPI] list models failed',
    );
    if (!list) return [];
    rememberServiceModels(list);
    return serviceModelRows(list);
  }

  async imageModels(): Promise<ModelEntry[]> {
    const list = await readServiceList(
      this.context,
      KivoAPIPath.ImageListModelPath,
      '[KivoAPI] list image models failed',
    );
    return list ? serviceModelRows(list) : [];
  }

  async imageGenerations(params: ImageGenerationParams): Promise<ImageAnswer> {
    return requestImageGenerations(
      this.path(KivoAPIPath.ImagePath),
      requestHeaders(this.context),
      params,
      this.context.onTokenRefused,
    );
  }
}
