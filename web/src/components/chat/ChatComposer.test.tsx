import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SearchService, useAppConfig } from '../../store';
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

  it('leaves the hints alone on the Enter that ends an input-method composition', () => {
    const { onRunCommand, box, value } = setup('');
    fireEvent.change(box, { target: { value: ':n' } });
    fireEvent.compositionStart(box);
    fireEvent.keyDown(box, { key: 'Enter', keyCode: 229 });
    fireEvent.compositionEnd(box);
    fireEvent.keyDown(box, { key: 'Enter' });
    act(() => vi.advanceTimersByTime(30));
    expect(onRunCommand).not.toHaveBeenCalled();
    expect(value()).toBe(':n');
    expect(screen.getAllByTestId('prompt-hint')).toHaveLength(3);

    fireEvent.keyDown(box, { key: 'Enter' });
    act(() => vi.advanceTimersByTime(30));
    expect(onRunCommand).toHaveBeenCalledWith(':new');
  });
});

describe('prompt library hints for "/"', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    SearchService.init(
      [
        { id: 'linux', title: 'Linux Terminal', content: 'Act as a linux terminal.', createdAt: 1 },
        { id: 'js', title: 'JavaScript Console', content: 'Act as a JS console.', createdAt: 1 },
      ],
      [],
    );
    useAppConfig.setState({ disablePromptHint: false });
  });
  afterEach(() => vi.useRealTimers());

  const hintTitles = () =>
    screen.queryAllByTestId('prompt-hint').map((h) => h.querySelector('div')?.textContent);

  it('answers the first key at once, settles on the last text, and fills the box on Enter', () => {
    const { onSend, onRunCommand, box, value } = setup('');
    fireEvent.change(box, { target: { value: '/' } });
    expect(hintTitles()).toEqual(['Linux Terminal', 'JavaScript Console']);

    fireEvent.change(box, { target: { value: '/l' } });
    fireEvent.change(box, { target: { value: '/linux ter' } });
    expect(hintTitles()).toEqual(['Linux Terminal', 'JavaScript Console']);
    act(() => vi.advanceTimersByTime(100));
    expect(hintTitles()[0]).toBe('Linux Terminal');

    fireEvent.keyDown(box, { key: 'Enter' });
    act(() => vi.advanceTimersByTime(30));
    expect(value()).toBe('Act as a linux terminal.');
    expect(onSend).not.toHaveBeenCalled();
    expect(onRunCommand).not.toHaveBeenCalled();
    expect(screen.queryByTestId('prompt-hints')).toBeNull();
  });

  it('drops a waiting search once the text no longer asks for hints', () => {
    const { box } = setup('');
    fireEvent.change(box, { target: { value: '/' } });
    fireEvent.change(box, { target: { value: '/java' } });
    fireEvent.change(box, { target: { value: 'java' } });
    expect(hintTitles()).toEqual([]);
    act(() => vi.advanceTimersByTime(100));
    expect(hintTitles()).toEqual([]);
  });

  it.each([
    ['hints are switched off', '/linux', true],
    ['the text is 30 characters long', '/linux terminal for my servers', false],
    ['the slash is not the first character', ' /linux', false],
  ])('offers nothing when %s', (_case, text, disabled) => {
    useAppConfig.setState({ disablePromptHint: disabled });
    const { box } = setup('');
    fireEvent.change(box, { target: { value: text } });
    act(() => vi.advanceTimersByTime(100));
    expect(hintTitles()).toEqual([]);
  });
});
