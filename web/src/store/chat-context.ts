// The messages a request carries: system prompt, summary, the mask's prompts and as much
// recent history as the settings and the token budget allow.
import { OFFICE_TOOL_INSTRUCTIONS } from '../kivoapi/office-tool';
import { createMessage, messageText, type MessageRecord, type SessionRecord } from './chat-records';
import { DEFAULT_SYSTEM_TEMPLATE, fillInputTemplate } from './input-template';
import type { ModelConfig } from './model-config';
import { estimateTokens } from './tokens';

function injectsSystemPrompt(config: ModelConfig): boolean {
  return (
    config.enableInjectSystemPrompts &&
    (config.model.startsWith('gpt-') || config.model.startsWith('chatgpt-'))
  );
}

function systemMessage(config: ModelConfig): MessageRecord {
  let content = OFFICE_TOOL_INSTRUCTIONS;
  if (injectsSystemPrompt(config)) {
    const prompt = fillInputTemplate('', { ...config, template: DEFAULT_SYSTEM_TEMPLATE });
    console.log('[Global System Prompt] ', prompt);
    content = prompt + OFFICE_TOOL_INSTRUCTIONS;
  }
  return createMessage({ role: 'system', content });
}

/** Whether the session's summary goes with the next request. */
export function sendsMemory(session: SessionRecord, config: ModelConfig): boolean {
  const clearIndex = session.clearContextIndex ?? 0;
  return config.sendMemory && !!session.memoryPrompt && session.lastSummarizeIndex > clearIndex;
}

/** The context of a session's next request, before the new user message. */
export function assembleContext(
  session: SessionRecord,
  memoryMessage: MessageRecord | undefined,
): MessageRecord[] {
  const config = session.mask.modelConfig;
  const messages = session.messages;
  const clearIndex = session.clearContextIndex ?? 0;
  const count = messages.length;
  const withMemory = sendsMemory(session, config) && memoryMessage !== undefined;

  const shortStart = Math.max(0, count - config.historyMessageCount);
  const memoryStart = withMemory ? Math.min(session.lastSummarizeIndex, shortStart) : shortStart;
  const start = Math.max(clearIndex, memoryStart);

  const taken: MessageRecord[] = [];
  let tokens = 0;
  for (let i = count - 1; i >= start && tokens < config.max_tokens; i--) {
    const message = messages[i];
    if (message.isError) continue;
    tokens += estimateTokens(messageText(message));
    taken.push(message);
  }
  taken.reverse();

  return [
    systemMessage(config),
    ...(withMemory ? [memoryMessage] : []),
    ...session.mask.context,
    ...taken,
  ];
}
