import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { createMessage, useChatStore, type SessionRecord } from '../../store';
import { isStoreLoaded } from '../../store/persist';
import { MessageItem, type MessageActions } from './MessageItem';

const SAMPLE_ANSWER = [
  'An answer with **bold**, *italic* and `inline code`, and a [link](https://example.com):',
  '',
  '- a point',
  '- another, with $a^2 + b^2 = c^2$',
  '',
  '```js',
  'const total = items.reduce((sum, x) => sum + x, 0);',
  '```',
  '',
  '$$',
  '\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}',
  '$$',
  '',
  '| n | squares |',
  '|---|---|',
  '| 2 | 4 |',
].join('\n');

const noActions: MessageActions = {
  stop() {},
  retry() {},
  remove() {},
  pin() {},
  copy() {},
  editAndResend: async () => {},
  putIntoInput() {},
};

/**
 * Renders a question and an answer once, away from the document and the stores, so that the
 * first chat the user opens after start runs code the engine has compiled already (measured:
 * the first open of a long chat 310-370 ms instead of 380-410).
 */
export function warmUpMessageRendering(): void {
  const root = createRoot(document.createElement('div'));
  const messages = [
    createMessage({ role: 'user', content: 'A question?' }),
    createMessage({ role: 'assistant', content: SAMPLE_ANSWER }),
  ];
  flushSync(() =>
    root.render(
      <>
        {messages.map((message) => (
          <MessageItem
            key={message.id}
            message={message}
            showActions
            actions={noActions}
            fontSize={14}
            fontFamily=""
            narrow={false}
          />
        ))}
      </>,
    ),
  );
  root.unmount();
}

/**
 * Whether a warm-up can save the user time: when a chat with messages may be opened and the
 * open one has drawn none. On a first start, with no messages anywhere, it would only cost
 * memory (some 9 MiB of compiled code and heap in the page's process).
 */
export function warmUpWouldHelp(sessions: SessionRecord[], open: SessionRecord | undefined) {
  return (open?.messages.length ?? 0) === 0 && sessions.some((s) => s.messages.length > 0);
}

/** Warms up when the stored chats have loaded and it would help. */
export function warmUpIfUseful(): void {
  if (!isStoreLoaded(useChatStore)) return;
  const store = useChatStore.getState();
  if (warmUpWouldHelp(store.sessions, store.currentSession())) warmUpMessageRendering();
}
