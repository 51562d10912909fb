import { afterEach, describe, expect, it, vi } from 'vitest';
import { createMessage, useChatStore, type SessionRecord } from '../../store';
import { warmUpMessageRendering, warmUpWouldHelp } from './message-warm-up';

afterEach(() => vi.restoreAllMocks());

describe('the warm-up of message rendering at start', () => {
  it('renders a sample answer without an error and leaves the page and the chats as they were', () => {
    const errors = vi.spyOn(console, 'error');
    const page = document.body.innerHTML;
    const chats = useChatStore.getState();
    warmUpMessageRendering();
    expect(errors).not.toHaveBeenCalled();
    expect(document.body.innerHTML).toBe(page);
    expect(useChatStore.getState()).toBe(chats);
  });

  const chat = (messages: number) =>
    ({
      messages: Array.from({ length: messages }, () => createMessage({ content: 'x' })),
    }) as SessionRecord;
  it.each([
    { what: 'no chat has messages', sessions: [chat(0), chat(0)], open: 0, helps: false },
    {
      what: 'the open chat has drawn its messages',
      sessions: [chat(3), chat(0)],
      open: 0,
      helps: false,
    },
    {
      what: 'another chat has messages to open',
      sessions: [chat(0), chat(3)],
      open: 0,
      helps: true,
    },
  ])('runs only when it saves time: $what', ({ sessions, open, helps }) => {
    expect(warmUpWouldHelp(sessions, sessions[open])).toBe(helps);
  });
});
