import { beforeEach, describe, expect, it } from 'vitest';
import { DELETE_UNDO_TOAST_MS } from '../constants';
import { whenHydrated } from '../utils/test-page';
import { useChatStore } from './chat';
import { configureChatEffects, type ToastAction } from './chat-effects';
import { createMessage } from './chat-records';
import { deleteMessageWithUndo } from './message-delete';

const toasts: { text: string; action?: ToastAction; ms: number }[] = [];
const store = () => useChatStore.getState();
const ids = () =>
  store()
    .currentSession()
    .messages.map((m) => m.id);

beforeEach(async () => {
  await whenHydrated(useChatStore);
  toasts.length = 0;
  configureChatEffects({ showToast: (text, action, ms) => toasts.push({ text, action, ms }) });
  store().newSession();
  store().updateTargetSession(store().currentSession(), (s) => {
    s.messages = ['a', 'b', 'c'].map((id) => createMessage({ id, content: id }));
  });
});

describe('deleting a message', () => {
  it('removes it and offers Undo as long as for a deleted chat', () => {
    deleteMessageWithUndo(store().currentSession(), 'b');
    expect(ids()).toEqual(['a', 'c']);
    expect(toasts).toMatchObject([
      { text: 'Message deleted', action: { text: 'Revert' }, ms: DELETE_UNDO_TOAST_MS },
    ]);
  });

  it.each([
    ['the middle one', 'b', ['a', 'b', 'c', 'd']],
    ['the first one', 'a', ['a', 'b', 'c', 'd']],
  ])('puts %s back in its place, also after a newer message came', (_name, id, expected) => {
    deleteMessageWithUndo(store().currentSession(), id);
    store().updateTargetSession(store().currentSession(), (s) => {
      s.messages = [...s.messages, createMessage({ id: 'd', content: 'd' })];
    });
    toasts[0].action!.onClick();
    expect(ids()).toEqual(expected);
  });

  it('restores only once, and not after the message is back some other way', () => {
    deleteMessageWithUndo(store().currentSession(), 'c');
    toasts[0].action!.onClick();
    toasts[0].action!.onClick();
    expect(ids()).toEqual(['a', 'b', 'c']);
  });

  it('does nothing for a message that is not there', () => {
    deleteMessageWithUndo(store().currentSession(), 'zz');
    expect(ids()).toEqual(['a', 'b', 'c']);
    expect(toasts).toEqual([]);
  });
});
