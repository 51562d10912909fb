import { describe, expect, it, vi } from 'vitest';
import { OFFICE_TOOL_INSTRUCTIONS } from '../kivoapi/office-tool';
import { assembleContext } from './chat-context';
import {
  createEmptySession,
  createMessage,
  messageText,
  type MessageRecord,
  type SessionRecord,
} from './chat-records';
import { fillInputTemplate } from './input-template';
import { defaultModelConfig, type ModelConfig } from './model-config';
import { estimateTokens } from './tokens';

function session(
  count: number,
  fields: Partial<SessionRecord> = {},
  config: Partial<ModelConfig> = {},
) {
  const s = createEmptySession({
    ...defaultModelConfig(),
    model: 'claude-haiku-5-5',
    historyMessageCount: 4,
    max_tokens: 4000,
    ...config,
  });
  s.messages = Array.from({ length: count }, (_, i) =>
    createMessage({ role: i % 2 ? 'assistant' : 'user', content: `message m${i}` }),
  );
  s.mask.context = [createMessage({ role: 'system', content: 'persona' })];
  return Object.assign(s, fields);
}

const memory = createMessage({ role: 'system', content: 'summary', date: '' });
const texts = (messages: MessageRecord[]) =>
  messages.slice(1).map((m) => messageText(m).split(' ').at(-1));

describe('context assembly', () => {
  it.each([
    ['the last history messages', session(10), ['persona', 'm6', 'm7', 'm8', 'm9']],
    [
      'nothing before a cleared context, and no older summary',
      session(10, { clearContextIndex: 8, memoryPrompt: 'old', lastSummarizeIndex: 8 }),
      ['persona', 'm8', 'm9'],
    ],
    [
      'the summary and history from where it ends',
      session(10, { memoryPrompt: 'summary', lastSummarizeIndex: 3 }),
      ['summary', 'persona', 'm3', 'm4', 'm5', 'm6', 'm7', 'm8', 'm9'],
    ],
    [
      'no summary when memory is off',
      session(10, { memoryPrompt: 'summary', lastSummarizeIndex: 3 }, { sendMemory: false }),
      ['persona', 'm6', 'm7', 'm8', 'm9'],
    ],
    [
      'only the newest message under a budget of one token',
      session(10, {}, { max_tokens: 1 }),
      ['persona', 'm9'],
    ],
  ])('sends %s', (_name, s, expected) => {
    expect(texts(assembleContext(s, memory))).toEqual(expected);
  });

  it('leaves failed messages out, also under the token budget', () => {
    const s = session(10, {}, { max_tokens: 1 });
    s.messages[8].isError = true;
    s.messages[9].isError = true;
    expect(texts(assembleContext(s, memory))).toEqual(['persona', 'm7']);
  });

  it('puts the filled system prompt before the tool instructions for GPT models only', () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const gpt = assembleContext(session(0, {}, { model: 'gpt-4o' }), undefined)[0];
    const other = assembleContext(session(0), undefined)[0];
    expect(gpt.role).toBe('system');
    expect(messageText(gpt)).toMatch(
      /^\nYou are a helpful AI assistant powered by a large language model from OpenAI\.\nKnowledge cutoff: 2023-10\nCurrent model: gpt-4o\n/,
    );
    expect(messageText(gpt)).toContain('Latex inline: \\(x^2\\) \nLatex block: $$e=mc^2$$\n\n');
    expect(messageText(gpt).endsWith(OFFICE_TOOL_INSTRUCTIONS)).toBe(true);
    expect(messageText(other)).toBe(OFFICE_TOOL_INSTRUCTIONS);
    vi.restoreAllMocks();
  });
});

describe('fillInputTemplate', () => {
  const fill = (input: string, template: string) =>
    fillInputTemplate(input, { model: 'gpt-4o', template });
  it.each([
    ['an empty template', 'hi', '', '\nhi'],
    ['text before the input', 'hi', 'Answer: {{input}}', 'Answer: hi'],
    ['a template without the input', 'hi', 'Be brief', 'Be brief\nhi'],
    ['an input that starts with the template', 'Be brief hi', 'Be brief', '\nBe brief hi'],
    ['dollar signs', 'cost $$5', '{{input}}', 'cost $$5'],
    ['placeholders typed by the user', '{{model}}', '{{model}}: {{input}}', 'gpt-4o: {{model}}'],
  ])('handles %s', (_name, input, template, expected) => {
    expect(fill(input, template)).toBe(expected);
  });
});

describe('estimateTokens', () => {
  it.each([
    ['Az', 0.5],
    ['[]', 0.5],
    ['1 ', 1],
    ['đ', 1.5],
    ['😀', 3],
  ])('%s weighs %d', (text, tokens) => {
    expect(estimateTokens(text)).toBe(tokens);
  });
});
