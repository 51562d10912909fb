import { beforeEach, describe, expect, it } from 'vitest';
import { whenHydrated } from '../utils/test-page';
import { useChatStore } from './chat';
import { createEmptyMask, createMessage, DEFAULT_TOPIC } from './chat-records';
import { DEFAULT_MODEL_CONFIG } from './model-config';
import { isUnusedSession, openNewSession } from './new-session';

const store = () => useChatStore.getState();

beforeEach(async () => {
  await whenHydrated(useChatStore);
  store().newSession();
});

function persona(name: string) {
  const mask = createEmptyMask(DEFAULT_MODEL_CONFIG);
  mask.name = name;
  mask.modelConfig = { ...mask.modelConfig, temperature: 0.2 };
  return mask;
}

describe('opening a new chat', () => {
  it('takes the current chat while nothing is written in it', () => {
    const count = store().sessions.length;
    const current = store().currentSession().id;
    openNewSession();
    openNewSession();
    expect(store().sessions.length).toBe(count);
    expect(store().currentSession().id).toBe(current);
  });

  it('puts a chosen persona on the unused chat instead of adding one', () => {
    const count = store().sessions.length;
    openNewSession(persona('Chef'));
    expect(store().sessions.length).toBe(count);
    expect(store().currentSession()).toMatchObject({
      topic: 'Chef',
      mask: { name: 'Chef', modelConfig: { temperature: 0.2 } },
    });
  });

  it('makes an unused chat with a persona a plain chat again', () => {
    openNewSession(persona('Chef'));
    openNewSession();
    expect(store().currentSession().mask.name).not.toBe('Chef');
    expect(store().currentSession().topic).toBe(DEFAULT_TOPIC);
  });

  it('adds a chat above one that holds messages', () => {
    store().updateTargetSession(store().currentSession(), (s) => {
      s.messages = [createMessage({ content: 'hello' })];
    });
    const used = store().currentSession().id;
    const count = store().sessions.length;
    openNewSession();
    expect(store().sessions.length).toBe(count + 1);
    expect(store().currentSession().id).not.toBe(used);
  });

  it.each([
    ['messages', { messages: [createMessage({ content: 'x' })] }],
    ['persona prompts', { context: [createMessage({ role: 'system', content: 'Be brief' })] }],
    ['a summary', { memoryPrompt: 'earlier talk' }],
  ])('counts a chat with %s as used', (_name, change) => {
    const session = structuredClone(store().currentSession());
    if ('messages' in change) session.messages = change.messages;
    if ('context' in change) session.mask.context = change.context;
    if ('memoryPrompt' in change) session.memoryPrompt = change.memoryPrompt;
    expect(isUnusedSession(session)).toBe(false);
    expect(isUnusedSession(store().currentSession())).toBe(true);
  });
});
