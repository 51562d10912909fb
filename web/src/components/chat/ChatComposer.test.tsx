import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ChatComposer } from './ChatComposer';

afterEach(cleanup);

function setup(initial = '') {
  const onSend = vi.fn();
  const onRunCommand = vi.fn();
  let value = initial;
  const inputRef = createRef<HTMLTextAreaElement>();
  const view = (text: string) => (
    <ChatComposer
      input={text}
      setInput={(next) => {
        value = next;
        rerender(view(next));
      }}
      images={[]}
      removeImage={() => {}}
      onPasteImages={() => {}}
      onSend={onSend}
      onRunCommand={onRunCommand}
      onFocusInput={() => {}}
      inputRef={inputRef}
      narrow={false}
    />
  );
  const { rerender } = render(view(initial));
  const box = screen.getByTestId('chat-input');
  return { onSend, onRunCommand, box, value: () => value };
}

describe('ChatComposer keys', () => {
  it('sends on a plain Enter', () => {
    const { onSend, box } = setup('hello');
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(onSend).toHaveBeenCalledWith('hello');
  });

  it('never sends the Enter of an input-method composition', () => {
    const { onSend, box } = setup('xin chào');
    fireEvent.compositionStart(box);
    fireEvent.keyDown(box, { key: 'Enter', isComposing: true });
    fireEvent.keyDown(box, { key: 'Enter', keyCode: 229 });
    // WebKit: compositionend first, then the Enter that committed the word, unflagged.
    fireEvent.compositionEnd(box);
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(onSend).not.toHaveBeenCalled();
    // A later Enter is the user's.
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(onSend).toHaveBeenCalledTimes(1);
  });

  it('recalls the last sent text with Arrow Up in an empty box', async () => {
    const { useChatStore } = await import('../../store');
    useChatStore.setState({ lastInput: 'previous question' });
    const { box, value } = setup('');
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(value()).toBe('previous question');
  });
});

describe('PromptHints through the composer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('lists matching commands, moves with the arrows and chooses with Enter instead of sending', () => {
    const { onSend, onRunCommand, box, value } = setup('');
    fireEvent.change(box, { target: { value: ':n' } });
    const titles = screen.getAllByTestId('prompt-hint').map((h) => h.textContent);
    expect(titles).toEqual([
      'Start a new chat:new',
      'Start a new chat with mask:newm',
      'Next Chat:next',
    ]);
    const selected = () =>
      screen.getAllByTestId('prompt-hint').findIndex((h) => h.dataset.selected);
    expect(selected()).toBe(0);
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(selected()).toBe(2);
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(selected()).toBe(1);
    fireEvent.keyDown(box, { key: 'Enter' });
    act(() => vi.advanceTimersByTime(30));
    expect(onSend).not.toHaveBeenCalled();
    expect(onRunCommand).toHaveBeenCalledWith(':newm');
    expect(value()).toBe('');
    expect(screen.queryByTestId('prompt-hints')).toBeNull();
  });
});
