import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEmptySession, createMessage, DEFAULT_MODEL_CONFIG } from '../../store';
import type { MessageRecord } from '../../store';
import type { MessageActions } from './MessageItem';
import { MessageList } from './MessageList';

// A message view that fails on one message, as a value it cannot draw would make it.
vi.mock('./MessageItem', () => ({
  MessageItem({ message }: { message: MessageRecord }) {
    if (message.id === 'bad') throw new Error('cannot draw');
    return <div data-testid="message">{String(message.content)}</div>;
  },
}));

afterEach(cleanup);

function renderList(messages: MessageRecord[], actions = {} as MessageActions) {
  const session = createEmptySession(DEFAULT_MODEL_CONFIG);
  session.messages = messages;
  render(
    <MessageList
      session={session}
      entries={messages}
      contextCount={0}
      typing={false}
      actions={actions}
      fontSize={14}
      fontFamily=""
      narrow={false}
      onAtBottomChange={() => {}}
      onUserScrollIntent={() => {}}
      onRevertClear={() => {}}
    />,
  );
}

describe('a message that fails to draw', () => {
  it('shows its text with a note, and the other messages as usual', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderList([
      createMessage({ id: 'a', content: 'before' }),
      createMessage({ id: 'bad', role: 'assistant', content: 'the raw text' }),
      createMessage({ id: 'c', content: 'after' }),
    ]);
    expect(screen.getAllByTestId('message').map((m) => m.textContent)).toEqual(['before', 'after']);
    expect(screen.getByTestId('message-render-error').textContent).toContain('the raw text');
  });
});

describe('an interrupted reply', () => {
  it('says so and offers Retry, which retries that reply', () => {
    const retry = vi.fn();
    const reply = createMessage({ id: 'r', role: 'assistant', content: 'part', interrupted: true });
    renderList([createMessage({ id: 'u', content: 'q' }), reply], { retry } as never);
    expect(screen.getAllByTestId('message-interrupted')).toHaveLength(1);
    fireEvent.click(screen.getByTestId('interrupted-retry'));
    expect(retry).toHaveBeenCalledWith(reply);
  });
});
