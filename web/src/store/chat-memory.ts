// After a reply: a title for a session that still has the default one, and a summary of the
// older history that later requests send instead of it.
import type { RequestMessage } from '../client/api';
import { clientForProvider } from '../client/api';
import { ServiceProvider } from '../client/providers';
import '../client/register-clients';
import { isImageModel } from '../kivoapi/image-models';
import Locale from '../locales';
import { useChatStore } from './chat';
import { createMessage, messageText, type MessageRecord, type SessionRecord } from './chat-records';
import { useAppConfig } from './config';
import type { ModelConfig } from './model-config';
import { requestContext } from './request-context';
import { estimateTokens } from './tokens';

const TITLE_MIN_SIZE = 50;
const DEFAULT_SUMMARY_BUDGET = 4000;

export function messagesSize(messages: MessageRecord[]): number {
  return messages.reduce((sum, m) => sum + estimateTokens(messageText(m)), 0);
}

/** Removes quotes and trailing punctuation that models put around a title. */
export function trimTopic(topic: string): string {
  return topic
    .replace(/^["\u201C\u201D*]+|["\u201C\u201D*]+$/g, '')
    .replace(/[\uFF0C\u3002\uFF01\uFF1F\u201D\u201C"\u3001,.!?*]*$/, '');
}

interface ModelChoice {
  model: string;
  providerName: string;
}

/** The model that writes titles and summaries: a cheaper sibling when one is known. */
export function summaryModel(config: ModelConfig): ModelChoice {
  if (config.compressModel) {
    return { model: config.compressModel, providerName: config.compressProviderName };
  }
  const { model, providerName } = config;
  if (model.startsWith('gpt') || model.startsWith('chatgpt')) {
    const entry = useAppConfig
      .getState()
      .models.find((m) => m.name === 'gpt-4o-mini' && m.available);
    if (entry)
      return { model: entry.name, providerName: entry.provider?.providerName ?? providerName };
  } else if (model.startsWith('gemini')) {
    return { model: 'gemini-pro', providerName: ServiceProvider.Google };
  } else if (model.startsWith('deepseek-')) {
    if (providerName === ServiceProvider.KivoAPI) return { model, providerName };
    return { model: 'deepseek-chat', providerName: ServiceProvider.DeepSeek };
  }
  return { model, providerName };
}

const asRequest = (m: MessageRecord): RequestMessage => ({ role: m.role, content: m.content });

function liveSession(id: string): SessionRecord | undefined {
  return useChatStore.getState().sessions.find((s) => s.id === id);
}

function requestTitle(session: SessionRecord, choice: ModelChoice): void {
  const config = session.mask.modelConfig;
  const messages = session.messages;
  let start = Math.max(0, messages.length - config.historyMessageCount);
  if (start >= messages.length) start = Math.max(0, messages.length - 1);
  const request = [
    ...messages.slice(start),
    createMessage({ role: 'user', content: Locale.Store.Prompt.Topic }),
  ];
  void clientForProvider(choice.providerName, requestContext()).llm.chat({
    messages: request.map(asRequest),
    config: { model: choice.model, stream: false, providerName: choice.providerName },
    onFinish(text, response) {
      if (response?.status !== 200) return;
      const answer = typeof text === 'string' ? text : '';
      useChatStore.getState().updateTargetSession(session, (s) => {
        s.topic = answer.length > 0 ? trimTopic(answer) : Locale.Store.DefaultTopic;
      });
    },
  });
}

function requestSummary(session: SessionRecord, choice: ModelChoice): void {
  const config = session.mask.modelConfig;
  const from = Math.max(session.lastSummarizeIndex, session.clearContextIndex ?? 0);
  let toSummarize = session.messages.slice(from).filter((m) => !m.isError);
  const size = messagesSize(toSummarize);

  if (size > (config.max_tokens || DEFAULT_SUMMARY_BUDGET)) {
    toSummarize = toSummarize.slice(Math.max(0, toSummarize.length - config.historyMessageCount));
  }
  if (session.memoryPrompt) {
    const memory = createMessage({
      role: 'system',
      content: Locale.Store.Prompt.History(session.memoryPrompt),
      date: '',
    });
    toSummarize = [memory, ...toSummarize];
  }
  const newIndex = session.messages.length;
  console.log('[Chat History] ', toSummarize, size, config.compressMessageLengthThreshold);
  if (!(size > config.compressMessageLengthThreshold && config.sendMemory)) return;

  // The summary is as long as it needs to be: no token limit.
  const { max_tokens: _unused, ...unlimited } = config;
  void _unused;
  const context = requestContext({ withTools: true });
  void clientForProvider(choice.providerName, context).llm.chat({
    messages: [
      ...toSummarize,
      createMessage({ role: 'system', content: Locale.Store.Prompt.Summarize, date: '' }),
    ].map(asRequest),
    config: { ...unlimited, stream: true, model: choice.model, providerName: choice.providerName },
    onUpdate(text) {
      const live = liveSession(session.id);
      if (live && text) live.memoryPrompt = text;
    },
    onFinish(text, response) {
      if (response?.status !== 200) return;
      const summary = typeof text === 'string' ? text : '';
      console.log('[Memory] ', summary);
      useChatStore.getState().updateTargetSession(session, (s) => {
        s.lastSummarizeIndex = newIndex;
        s.memoryPrompt = summary;
      });
    },
    onError(error) {
      console.error('[Summarize] ', error);
    },
  });
}

/** Titles and summarizes a session in the background; returns at once. */
export function summarizeSession(refreshTitle: boolean, session: SessionRecord): void {
  const config = session.mask.modelConfig;
  if (config.model === 'dall-e-3' || isImageModel(config.model)) return;
  const choice = summaryModel(config);

  const wantsTitle =
    refreshTitle ||
    (useAppConfig.getState().enableAutoGenerateTitle &&
      session.topic === Locale.Store.DefaultTopic &&
      messagesSize(session.messages) >= TITLE_MIN_SIZE);
  if (wantsTitle) requestTitle(session, choice);
  requestSummary(session, choice);
}
