// A simulated page load of the chat store, with its effects captured for tests.
import { vi } from 'vitest';
import { loadPage, settle, whenHydrated } from '../utils/test-page';
import type { ChatEffects, ToastAction } from './chat-effects';

export interface CapturedEffects extends ChatEffects {
  toasts: { content: string; action?: ToastAction; durationMs: number }[];
}

export async function loadChatPage(overrides: Partial<ChatEffects> = {}) {
  return loadPage(async () => {
    const effects: CapturedEffects = {
      toasts: [],
      showToast(content, action, durationMs) {
        effects.toasts.push({ content, action, durationMs });
      },
      deleteFiles: vi.fn(async (ids: string[]) => ids),
      listServiceFiles: vi.fn(async () => []),
      summarizeSession: vi.fn(),
      attachFileToTopic: vi.fn(async () => undefined),
      reloadPage: vi.fn(),
      ...overrides,
    };
    (await import('./chat-effects')).configureChatEffects(effects);
    const chat = await import('./chat');
    await whenHydrated(chat.useChatStore);
    await settle();
    return { ...chat, effects };
  });
}
