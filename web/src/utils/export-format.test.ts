import { describe, expect, it } from 'vitest';
import { exportAsJson, exportAsMarkdown, selectableIndices } from './export-format';

const texts = {
  fromYou: 'Message From You',
  fromBot: 'Message From AI Assistant',
  systemPrefix: 'You are an assistant that',
};
const messages = [
  { role: 'user', text: 'Hi ' },
  { role: 'assistant', text: '  Hello!\n' },
];

describe('export formats', () => {
  it('writes Markdown with trimmed answers and keeps user text as typed', () => {
    expect(exportAsMarkdown('Topic', messages, texts)).toBe(
      '# Topic\n\n## Message From You:\nHi \n\n## Message From AI Assistant:\nHello!',
    );
  });

  it('puts a system line with the topic before the messages in JSON', () => {
    expect(exportAsJson('Topic', messages, texts).messages[0]).toEqual({
      role: 'system',
      content: 'You are an assistant that Topic',
    });
  });

  it('adds reasoning only to messages that carry it, quoted in Markdown and apart in JSON', () => {
    const withReasoning = [
      { role: 'user', text: 'Why?' },
      { role: 'assistant', text: 'Because.', reasoning: 'First idea\n\nSecond idea' },
      { role: 'assistant', text: 'Plain.' },
    ];
    expect(exportAsMarkdown('T', withReasoning, { ...texts, reasoning: 'Reasoning' })).toBe(
      '# T\n\n## Message From You:\nWhy?\n\n## Message From AI Assistant:\n' +
        '> **Reasoning**\n>\n> First idea\n>\n> Second idea\n\nBecause.' +
        '\n\n## Message From AI Assistant:\nPlain.',
    );
    const json = exportAsJson('T', withReasoning, texts).messages;
    expect(json[2]).toEqual({
      role: 'assistant',
      content: 'Because.',
      reasoning_content: 'First idea\n\nSecond idea',
    });
    expect(json[3]).toEqual({ role: 'assistant', content: 'Plain.' });
  });

  it('offers whole exchanges after the cleared context only', () => {
    const list = [
      { content: 'a' },
      { content: 'b' },
      { content: 'c' },
      { content: 'failed', isError: true },
      { content: 'd' },
      { content: 'e', streaming: true },
    ];
    expect(selectableIndices(list, 1)).toEqual([1]);
    // Pointing at the last message means there is nothing after it: the whole list is offered.
    expect(selectableIndices(list.slice(0, 3), 2)).toEqual([0, 1, 2]);
  });
});
