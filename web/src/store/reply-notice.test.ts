import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../client/fake-host';
import { createEmptySession, createMessage, DEFAULT_MODEL_CONFIG } from './index';
import { useAppConfig } from './config';
import { firstWords, noticeReplyFinished } from './reply-notice';

let host: FakeHost;
const notices = () => host.invocations.filter((call) => call.command === 'notify');

function setFocus(focused: boolean) {
  window.dispatchEvent(new Event(focused ? 'focus' : 'blur'));
}

beforeEach(() => {
  host = new FakeHost(() => ({ chunks: [] })).install();
  host.commands.notify = () => true;
  useAppConfig.getState().update((c) => void (c.replyNotifications = true));
});

afterEach(() => {
  FakeHost.uninstall();
  setFocus(true);
  vi.restoreAllMocks();
});

describe('the desktop notice of a finished reply', () => {
  const session = createEmptySession(DEFAULT_MODEL_CONFIG);
  session.topic = 'Garden plans';
  const answer = createMessage({ role: 'assistant', content: '**Plant** tomatoes in May.' });

  it.each([
    ['the window is in the background', { focused: false }, true],
    ['the window has the focus', { focused: true }, false],
    ['notices are turned off', { focused: false, off: true }, false],
    ['the reply failed', { focused: false, isError: true }, false],
    ['the reply has no text', { focused: false, content: '  ' }, false],
  ])('when %s: %s', (_name, situation, shown) => {
    setFocus(situation.focused);
    if ('off' in situation)
      useAppConfig.getState().update((c) => void (c.replyNotifications = false));
    const reply = {
      ...answer,
      ...('isError' in situation && { isError: true }),
      ...('content' in situation && { content: situation.content }),
    };
    noticeReplyFinished(session, reply);
    expect(notices().length).toBe(shown ? 1 : 0);
  });

  it('names the chat, quotes the first words and says which chat it is', () => {
    setFocus(false);
    noticeReplyFinished(session, answer);
    expect(notices()[0].args).toEqual({
      title: 'Garden plans',
      body: 'Plant tomatoes in May.',
      sessionId: session.id,
    });
  });

  it('logs, and does not throw, when the desktop cannot show it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    host.commands.notify = () => {
      throw new Error('no notification service');
    };
    setFocus(false);
    noticeReplyFinished(session, answer);
    await vi.waitFor(() => expect(warn).toHaveBeenCalled());
  });

  it('shows nothing outside the desktop program', () => {
    FakeHost.uninstall();
    setFocus(false);
    noticeReplyFinished(session, answer);
    expect(notices()).toEqual([]);
  });
});

describe('first words of an answer', () => {
  it.each([
    ['# Title\n\nSome *text* with `code`.', 'Title Some text with code.'],
    ['- one\n- two\n1. three', 'one two three'],
    ['See [the docs](https://x.test) and ![pic](a.png)', 'See the docs and pic'],
    ['```python\nprint(1)\n```\nDone', 'print(1) Done'],
    ['> quoted ~~old~~ new', 'quoted old new'],
    ['snake_case stays', 'snake_case stays'],
  ])('%j reads %j', (markdown, plain) => {
    expect(firstWords(markdown)).toBe(plain);
  });

  it('cuts a long answer at a word, within the limit', () => {
    const words = firstWords('word '.repeat(100), 30);
    expect(words.length).toBeLessThanOrEqual(30);
    expect(words).toMatch(/^(word )+word…$/);
  });
});
