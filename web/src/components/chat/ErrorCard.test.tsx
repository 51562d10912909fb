import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { asJsonBlock } from '../../client/json-block';
import { buildLocale } from '../../locales';
import { createMessage, type MessageRecord } from '../../store';
import type { ReplyFailure } from '../../store/reply-failure';
import { failureSentence } from './failure-text';
import { MessageItem, type MessageActions } from './MessageItem';

afterEach(cleanup);

const RATE_LIMIT_BODY = asJsonBlock({
  error: { message: 'Rate limit reached, please retry in 20 seconds', type: 'rate_limit_error' },
});

function renderReply(fields: Partial<MessageRecord> & { failure?: ReplyFailure }) {
  const actions = { retry: vi.fn(), stop: vi.fn() } as unknown as MessageActions;
  const message = createMessage({ role: 'assistant', ...fields });
  render(
    <MessageItem
      message={message}
      showActions
      actions={actions}
      fontSize={14}
      fontFamily=""
      narrow={false}
    />,
  );
  return { actions, message };
}

describe('a failed reply shows as an error card', () => {
  it('says what happened in a sentence, retries, and keeps the raw answer behind Details', () => {
    const { actions, message } = renderReply({
      content: '\n\n' + RATE_LIMIT_BODY,
      failure: { kind: 'rateLimited', status: 429, retryAfterSecs: 20 },
    });
    const card = screen.getByTestId('error-card');
    expect(screen.getByTestId('error-card-text').textContent).toBe(
      'KivoAPI is receiving too many requests. Try again in 20 seconds.',
    );
    // No code block of JSON in sight: the raw answer is only inside the closed disclosure.
    expect(card.querySelector('details')?.open).toBe(false);
    expect(screen.getByTestId('error-card-details').textContent).toContain('rate_limit_error');
    expect(document.querySelector('.markdown-body, pre code')).toBeNull();

    fireEvent.click(within(card).getByTestId('error-card-retry'));
    expect(actions.retry).toHaveBeenCalledWith(message);
    expect(screen.queryByTestId('error-card-reconnect')).toBeNull();
  });

  it('offers Reconnect when the service refused the token', () => {
    renderReply({ content: 'Click **Connect**', failure: { kind: 'refused', status: 401 } });
    expect(screen.getByTestId('error-card-reconnect').textContent).toBe('Reconnect');
    expect(screen.getByTestId('error-card-text').textContent).toMatch(/Reconnect your account/);
  });

  it('shows a failed reply stored before failures were recorded as a card too', () => {
    renderReply({
      isError: true,
      content:
        'Partial\n\n' +
        asJsonBlock({
          error: true,
          message: "Failed to connect to 127.0.0.1 port 9: Couldn't connect",
        }),
    });
    expect(screen.getByTestId('error-card').dataset.kind).toBe('unreachable');
    expect(screen.getByTestId('error-card-text').textContent).toMatch(
      /^Cannot reach the KivoAPI service at \S+\. /,
    );
  });

  it.each([
    ['an answer that quotes an error', { content: asJsonBlock({ error: { message: 'x' } }) }],
    [
      'a reply still streaming',
      { content: 'so far', streaming: true, failure: { kind: 'service' } },
    ],
    ['a user message', { role: 'user', content: 'hi', isError: true }],
  ] as [string, Partial<MessageRecord> & { failure?: ReplyFailure }][])(
    'leaves %s as it is',
    (_case, fields) => {
      renderReply(fields);
      expect(screen.queryByTestId('error-card')).toBeNull();
    },
  );
});

describe('the card sentence in both languages', () => {
  const en = buildLocale('en').Chat.Failure;
  const vi = buildLocale('vi').Chat.Failure;
  it.each([
    [{ kind: 'rateLimited' }, 'Try again in a moment.', 'Hãy thử lại sau ít phút.'],
    [{ kind: 'rateLimited', retryAfterSecs: 1 }, 'Try again in 1 second.', 'thử lại sau 1 giây.'],
    [
      { kind: 'service', status: 500, message: 'The upstream model provider failed' },
      'KivoAPI could not answer: The upstream model provider failed.',
      'KivoAPI không trả lời được: The upstream model provider failed.',
    ],
    [{ kind: 'service', status: 502 }, '(error 502)', '(lỗi 502)'],
    [{ kind: 'service', message: 'Try later!' }, 'answer: Try later!', 'được: Try later!'],
    [
      { kind: 'unreachable', address: '127.0.0.1:9' },
      'Cannot reach the KivoAPI service at 127.0.0.1:9.',
      'Không kết nối được dịch vụ KivoAPI tại 127.0.0.1:9.',
    ],
    [{ kind: 'refused' }, 'Reconnect your account', 'kết nối lại tài khoản'],
    [{ kind: 'empty' }, 'empty answer', 'trống'],
    [{ kind: 'unknown' }, 'The answer failed.', 'Không nhận được câu trả lời.'],
  ] as [ReplyFailure, string, string][])('%j', (failure, english, vietnamese) => {
    expect(failureSentence(failure, en)).toContain(english);
    expect(failureSentence(failure, vi)).toContain(vietnamese);
  });
});
