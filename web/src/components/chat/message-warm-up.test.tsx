import { afterEach, describe, expect, it, vi } from 'vitest';
import { useChatStore } from '../../store';
import { warmUpMessageRendering } from './message-warm-up';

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
});
