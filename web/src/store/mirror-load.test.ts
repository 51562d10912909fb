import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import { loadPage, resetStorage, settle, whenHydrated } from '../utils/test-page';

const envelope = (state: object, version: number) =>
  JSON.stringify({ state: { ...state, _hasHydrated: true }, version });

describe('with IndexedDB unavailable', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('every store loads from the localStorage mirror and keeps saving there', async () => {
    const session = {
      id: 'mirror-session',
      topic: 'From the mirror',
      memoryPrompt: '',
      messages: [{ id: 'm', date: '', role: 'user', content: 'hi' }],
      stat: { tokenCount: 0, wordCount: 0, charCount: 2 },
      lastUpdate: 1,
      lastSummarizeIndex: 0,
      mask: { modelConfig: {} },
    };
    localStorage.setItem(
      StoreKey.Chat,
      envelope({ sessions: [session], currentSessionIndex: 0, lastInput: '' }, 3.4),
    );
    localStorage.setItem(StoreKey.Config, envelope({ theme: 'dark', fontSize: 18 }, 4.5));
    localStorage.setItem(StoreKey.Access, envelope({ kivoapiToken: 'tok' }, 4));
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new Error('IndexedDB unavailable');
    });

    const { useChatStore, useAppConfig, useAccessStore } = await loadPage(() => import('./index'));
    await Promise.all([useChatStore, useAppConfig, useAccessStore].map(whenHydrated));
    await settle();

    expect(useChatStore.getState().sessions.map((s) => s.topic)).toEqual(['From the mirror']);
    expect(useAppConfig.getState()).toMatchObject({ theme: 'dark', fontSize: 18 });
    expect(useAccessStore.getState().kivoapiToken).toBe('tok');

    useChatStore.getState().setLastInput('still saved');
    await settle();
    expect(JSON.parse(localStorage.getItem(StoreKey.Chat)!).state.lastInput).toBe('still saved');
  });
});
