import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEmptySession, createMessage, DEFAULT_MODEL_CONFIG } from '../../store';
import type { MessageActions } from './MessageItem';
import { MessageList } from './MessageList';

afterEach(cleanup);

const noActions = {} as MessageActions;

function renderList(count: number) {
  const session = createEmptySession(DEFAULT_MODEL_CONFIG);
  session.messages = Array.from({ length: count }, (_, i) =>
    createMessage({ id: `m${i}`, role: i % 2 ? 'assistant' : 'user', content: `message ${i}` }),
  );
  render(
    <MessageList
      session={session}
      entries={session.messages}
      contextCount={0}
      typing={false}
      actions={noActions}
      fontSize={14}
      fontFamily=""
      narrow={false}
      onAtBottomChange={() => {}}
      onUserScrollIntent={() => {}}
      onRevertClear={() => {}}
    />,
  );
  const list = screen.getByTestId('message-list');
  const scrollTo = (scrollTop: number) => {
    Object.defineProperties(list, {
      scrollHeight: { value: 5000, configurable: true },
      clientHeight: { value: 500, configurable: true },
    });
    list.scrollTop = scrollTop;
    fireEvent.scroll(list);
  };
  const shownIds = () => screen.getAllByTestId('message').map((m) => m.textContent);
  return { scrollTo, shownIds };
}

describe('MessageList window', () => {
  it('shows the last 15 of 100 and pages back 15 at a time near the top', () => {
    const { scrollTo, shownIds } = renderList(100);
    expect(shownIds()).toHaveLength(15);
    expect(shownIds()[0]).toContain('message 85');
    scrollTo(0);
    expect(shownIds()).toHaveLength(30);
    expect(shownIds()[0]).toContain('message 70');
    scrollTo(0);
    scrollTo(0);
    expect(shownIds()).toHaveLength(45);
    expect(shownIds()[0]).toContain('message 40');
  });
});

describe('MessageList following', () => {
  it('reads the layout only at the next frame, once for several updates, and then follows', () => {
    const frames: FrameRequestCallback[] = [];
    const raf = vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => {
      frames.push(callback);
      return frames.length;
    });
    try {
      const session = createEmptySession(DEFAULT_MODEL_CONFIG);
      const reply = createMessage({ id: 'r', role: 'assistant', content: 'a', streaming: true });
      session.messages = [createMessage({ id: 'u', role: 'user', content: 'q' }), reply];
      const list = (content: string) => (
        <MessageList
          session={session}
          entries={[session.messages[0], { ...reply, content }]}
          contextCount={0}
          typing
          actions={noActions}
          fontSize={14}
          fontFamily=""
          narrow={false}
          onAtBottomChange={() => {}}
          onUserScrollIntent={() => {}}
          onRevertClear={() => {}}
        />
      );
      const { rerender } = render(list('a'));
      const element = screen.getByTestId('message-list');
      let layoutReads = 0;
      Object.defineProperty(element, 'scrollHeight', {
        configurable: true,
        get: () => {
          layoutReads += 1;
          return 5000;
        },
      });
      frames.splice(0).forEach((run) => run(0));
      element.scrollTop = 0;
      layoutReads = 0;
      for (const content of ['ab', 'abc', 'abcd']) rerender(list(content));
      expect(layoutReads).toBe(0);
      expect(frames).toHaveLength(1);

      frames.splice(0).forEach((run) => run(0));
      expect(layoutReads).toBeGreaterThan(0);
      expect(element.scrollTop).toBe(5000);
    } finally {
      raf.mockRestore();
    }
  });
});
