import { describe, expect, it } from 'vitest';
import { matchChatCommand, searchChatCommands } from './chat-commands';

describe('chat commands', () => {
  it.each([
    [':new', 'new'],
    ['new', 'new'],
    ['\uFF1Adel', 'del'],
    ['clear', 'clear'],
    [':news', null],
    ['::new', null],
    [' new', null],
  ])('%j runs %j', (text, command) => {
    expect(matchChatCommand(text)).toBe(command);
  });

  it('lists commands by prefix', () => {
    expect(searchChatCommands(':n')).toEqual(['new', 'newm', 'next']);
    expect(searchChatCommands(':')).toHaveLength(7);
    expect(searchChatCommands(':zz')).toEqual([]);
  });
});
