// The providers that speak the chat-completions protocol and differ only in their address,
// how they want the messages, which stream reader they need, and whether they list models.
import type { ChatRequest, RequestMessage } from '../api';
import { providerPath } from '../base-url';
import { requestHeaders } from '../headers';
import { hostFetch } from '../host-fetch';
import { serviceMessages } from '../kivoapi-client';
import type { ModelEntry } from '../models';
import { timeoutForModel } from '../model-props';
import { STANDARD_TIMEOUT_MS } from '../models';
import { appendToolRound, parseChunk } from '../openai-compatible';
import * as Paths from '../provider-paths';
import { ServiceProvider } from '../providers';
import { callModelConfig, type RequestContext } from '../request-context';
import { runChatStream, runThinkingChatStream } from '../stream-engine';
import {
  completionText,
  completionsBody,
  parsePlainChunk,
  postOnce,
  prepareMessages,
  ProviderClientBase,
  reportChatFailure,
  type ContentRule,
} from './common';

interface ModelListing {
  path: string;
  provider: { id: string; providerName: string; providerType: string; sorted: number };
}

export interface CompletionsProfile {
  provider: ServiceProvider;
  chatPath: string;
  payloadLine: string;
  content: ContentRule;
  /** Assistant replies go back as their visible answer text. */
  answerText: boolean;
  /** Replies before the first user message are left out. */
  dropLeadingReplies?: boolean;
  /** Reasoning-aware engine with the chat-completions chunk reader, or the plain one. */
  thinking: boolean;
  /** How long a request may wait for its answer: the model's limit or the standard one. */
  limit: 'model' | 'standard';
  listing?: ModelListing;
}

export const PROFILES: Record<string, CompletionsProfile> = {
  ByteDance: {
    provider: ServiceProvider.ByteDance,
    chatPath: Paths.ByteDance.ChatPath,
    payloadLine: '[Request] openai payload: ',
    content: 'inlined',
    answerText: true,
    thinking: true,
    limit: 'model',
  },
  Moonshot: {
    provider: ServiceProvider.Moonshot,
    chatPath: Paths.Moonshot.ChatPath,
    payloadLine: '[Request] openai payload: ',
    content: 'text',
    answerText: false,
    thinking: false,
    limit: 'standard',
  },
  DeepSeek: {
    provider: ServiceProvider.DeepSeek,
    chatPath: Paths.DeepSeek.ChatPath,
    payloadLine: '[Request] openai payload: ',
    content: 'text',
    answerText: true,
    dropLeadingReplies: true,
    thinking: true,
    limit: 'model',
  },
  XAI: {
    provider: ServiceProvider.XAI,
    chatPath: Paths.XAI.ChatPath,
    payloadLine: '[Request] xai payload: ',
    content: 'inlined',
    answerText: false,
    thinking: false,
    limit: 'model',
  },
  SiliconFlow: {
    provider: ServiceProvider.SiliconFlow,
    chatPath: Paths.SiliconFlow.ChatPath,
    payloadLine: '[Request] openai payload: ',
    content: 'inlined-if-vision',
    answerText: true,
    thinking: true,
    limit: 'model',
    listing: {
      path: Paths.SiliconFlow.ListModelPath,
      provider: {
        id: 'siliconflow',
        providerName: 'SiliconFlow',
        providerType: 'siliconflow',
        sorted: 14,
      },
    },
  },
  AI302: {
    provider: ServiceProvider.AI302,
    chatPath: Paths.AI302.ChatPath,
    payloadLine: '[Request] openai payload: ',
    content: 'inlined-if-vision',
    answerText: true,
    thinking: true,
    limit: 'model',
    listing: {
      path: Paths.AI302.ListModelPath,
      provider: { id: 'ai302', providerName: '302.AI', providerType: 'ai302', sorted: 15 },
    },
  },
};

export class CompletionsClient extends ProviderClientBase {
  constructor(
    context: RequestContext,
    private readonly profile: CompletionsProfile,
  ) {
    super(context);
  }

  path(subPath: string): string {
    return providerPath(this.profile.provider, subPath, this.context.access);
  }

  extractMessage(response: unknown): string {
    return completionText(response);
  }

  async prepare(messages: RequestMessage[], model: string): Promise<RequestMessage[]> {
    const { content, answerText, dropLeadingReplies } = this.profile;
    const prepared = await prepareMessages(messages, content, {
      vision: this.isVision(model),
      answerText,
    });
    return dropLeadingReplies ? serviceMessages(prepared) : prepared;
  }

  async chat(request: ChatRequest): Promise<void> {
    try {
      const config = callModelConfig(this.context, request.config);
      const messages = await this.prepare(request.messages, config.model);
      const body = completionsBody(messages, config, request.config.stream);
      console.log(this.profile.payloadLine, body);
      const controller = new AbortController();
      request.onController?.(controller);
      const url = this.path(this.profile.chatPath);
      const headers = requestHeaders(this.context);

      if (request.config.stream) {
        const common = {
          url,
          body,
          headers,
          tools: this.context.pluginTools,
          functions: this.context.pluginFunctions,
          controller,
          appendToolRound,
          request,
        };
        if (this.profile.thinking) runThinkingChatStream({ ...common, parseChunk });
        else runChatStream({ ...common, parseChunk: parsePlainChunk });
        return;
      }

      const limit =
        this.profile.limit === 'model' ? timeoutForModel(config.model) : STANDARD_TIMEOUT_MS;
      const response = await postOnce(url, body, headers, controller, limit);
      request.onFinish(this.extractMessage(await response.json()), response);
    } catch (error) {
      reportChatFailure(request, error);
    }
  }

  async models(): Promise<ModelEntry[]> {
    const listing = this.profile.listing;
    if (!listing) return [];
    const response = await hostFetch(this.path(listing.path), {
      method: 'GET',
      headers: requestHeaders(this.context),
    });
    const json = (await response.json()) as { data?: { id: string }[] };
    const data = Array.isArray(json?.data) ? json.data : [];
    console.log('[Models]', data);
    return data.map((entry, i) => ({
      name: entry.id,
      available: true,
      sorted: 1000 + i,
      provider: { ...listing.provider },
    }));
  }
}
