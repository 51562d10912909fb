import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createMessage, type MessageRecord } from '../../store';
import { MessageItem, type MessageActions } from './MessageItem';
import { ReasoningSection } from './ReasoningSection';

afterEach(cleanup);

const reply = (fields: Partial<MessageRecord>) =>
  createMessage({ id: 'r1', role: 'assistant', content: '', ...fields });

const toggle = () => screen.getByTestId('reasoning-toggle');
const shownText = () => screen.queryByTestId('reasoning-text')?.textContent ?? null;

describe('the reasoning section', () => {
  it.each([
    [
      'open and growing while only reasoning has arrived',
      { streaming: true, reasoning: 'Step one' },
      'Thinking…',
      'Step one',
    ],
    [
      'folded under its time once the answer starts',
      { streaming: true, content: 'Ans', reasoning: 'Step one', reasoningMs: 3400 },
      'Thought for 3 s',
      null,
    ],
    [
      'folded on a stored reply, a reasoning under a second counting as one',
      { content: 'Ans', reasoning: 'quick', reasoningMs: 200 },
      'Thought for 1 s',
      null,
    ],
    [
      'headed without a time when none was measured',
      { content: 'Ans', reasoning: 'old' },
      'Reasoning',
      null,
    ],
  ])('is %s', (_name, fields, heading, text) => {
    render(<ReasoningSection message={reply(fields)} />);
    expect(screen.getByTestId('reasoning-heading').textContent).toBe(heading);
    expect(shownText()).toBe(text);
  });

  it('folds by itself when the answer starts, and a click opens it again', () => {
    const live = reply({ streaming: true, reasoning: 'Considering' });
    const { rerender } = render(<ReasoningSection message={live} />);
    expect(shownText()).toBe('Considering');
    rerender(<ReasoningSection message={{ ...live, content: 'A', reasoning: 'Considering it' }} />);
    expect(shownText()).toBeNull();
    fireEvent.click(toggle());
    expect(shownText()).toBe('Considering it');
    expect(toggle().getAttribute('aria-expanded')).toBe('true');
  });

  it('keeps a reader’s choice to close it while it is still thinking', () => {
    const live = reply({ streaming: true, reasoning: 'a' });
    const { rerender } = render(<ReasoningSection message={live} />);
    fireEvent.click(toggle());
    rerender(<ReasoningSection message={{ ...live, reasoning: 'ab' }} />);
    expect(shownText()).toBeNull();
  });

  it('is absent from a reply without reasoning', () => {
    render(<ReasoningSection message={reply({ content: 'plain' })} />);
    expect(screen.queryByTestId('reasoning')).toBeNull();
  });

  it('stands above the answer in a message, in place of the plain thinking line', () => {
    render(
      <MessageItem
        message={reply({ streaming: true, thinking: true, reasoning: 'Hmm' })}
        showActions={false}
        actions={{} as MessageActions}
        fontSize={14}
        fontFamily=""
        narrow={false}
      />,
    );
    expect(screen.getByTestId('reasoning')).toBeTruthy();
    expect(screen.queryByTestId('thinking')).toBeNull();
  });
});
