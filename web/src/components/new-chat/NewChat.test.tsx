import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppConfig, useChatStore, useMaskStore } from '../../store';
import { createMessage, DEFAULT_TOPIC } from '../../store/chat-records';
import { whenHydrated } from '../../utils/test-page';
import { answerConfirm, useConfirm } from '../ui/confirm-store';
import { NewChat } from './NewChat';

const builtin = (name: string, avatar: string) => ({
  avatar,
  name,
  context: [],
  syncGlobalConfig: false,
  modelConfig: { model: 'gpt-4', temperature: 0.3 },
  lang: 'en',
  builtin: true,
  createdAt: 1688899480410,
  plugin: [],
});

const MASK_FILE = {
  en: [builtin('GitHub Copilot', '1f47e'), builtin('CAN', '2328-fe0f')],
  vi: [builtin('Trợ lý lập trình', '1f47e')],
};

beforeAll(async () => {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) =>
      url === '/masks.json' ? Response.json(MASK_FILE) : new Response('', { status: 404 }),
    ),
  );
  await whenHydrated(useChatStore);
  await whenHydrated(useAppConfig);
  await whenHydrated(useMaskStore);
});

beforeEach(() => {
  useAppConfig.setState({ dontShowMaskSplashScreen: false, hideBuiltinMasks: false });
  // The current chat is in use, so starting a chat adds one (an unused chat would be reused).
  const store = useChatStore.getState();
  store.updateTargetSession(store.currentSession(), (s) => {
    s.messages = [createMessage({ content: 'earlier' })];
  });
});
afterEach(cleanup);

function LocationProbe() {
  const location = useLocation();
  return <div data-testid="location">{location.pathname + location.search}</div>;
}

function renderAt(entry: string | { pathname: string; state?: unknown }) {
  const sessionsBefore = useChatStore.getState().sessions.length;
  render(
    <MemoryRouter initialEntries={[entry]}>
      <Routes>
        <Route path="/new-chat" element={<NewChat />} />
        <Route path="*" element={null} />
      </Routes>
      <LocationProbe />
    </MemoryRouter>,
  );
  return {
    startedChats: () => useChatStore.getState().sessions.length - sessionsBefore,
    current: () => useChatStore.getState().currentSession(),
  };
}

const location = () => screen.getByTestId('location').textContent;

describe('NewChat link command', () => {
  it.each([
    ['an unknown id', () => 'no-such-mask', DEFAULT_TOPIC],
    ['a built-in id', () => '100001', 'CAN'],
    ['a user mask id', () => String(useMaskStore.getState().create({ name: 'Tutor' }).id), 'Tutor'],
  ])('starts one chat for %s', async (_case, maskId, topic) => {
    const page = renderAt(`/new-chat?mask=${maskId()}`);
    await waitFor(() => expect(location()).toBe('/chat'));
    expect(page.startedChats()).toBe(1);
    expect(page.current()?.topic).toBe(topic);
  });
});

describe('NewChat page', () => {
  it('starts a chat with the mask of the chosen cell', async () => {
    const page = renderAt('/new-chat');
    const cells = await screen.findAllByTestId('mask-cell');
    // 1024 × 768 window: 9 columns and 10 rows.
    expect(cells).toHaveLength(90);
    fireEvent.click(cells.find((cell) => cell.textContent?.includes('CAN'))!);
    await waitFor(() => expect(location()).toBe('/chat'));
    expect(page.startedChats()).toBe(1);
    expect(page.current()?.mask).toMatchObject({ name: 'CAN', avatar: '2328-fe0f' });
  });

  it('starts a plain chat with Just Start', async () => {
    const page = renderAt('/new-chat');
    fireEvent.click(screen.getByTestId('new-chat-skip'));
    await waitFor(() => expect(location()).toBe('/chat'));
    expect(page.current()?.topic).toBe(DEFAULT_TOPIC);
  });

  it('offers Never Show Again only when not opened from home', () => {
    renderAt({ pathname: '/new-chat', state: { fromHome: true } });
    expect(screen.queryByText('Never Show Again')).toBeNull();
  });

  it.each([
    [false, 0, '/new-chat'],
    [true, 1, '/chat'],
  ])(
    'with the confirmation answered %s, Never Show Again starts %i chats',
    async (confirmed, chats, finalPath) => {
      vi.useFakeTimers();
      try {
        const page = renderAt('/new-chat');
        fireEvent.click(screen.getByText('Never Show Again'));
        expect(useConfirm.getState().pending?.text).toBe(
          'Confirm to disable? You can enable it in settings later.',
        );
        await act(async () => answerConfirm(confirmed));
        await act(async () => vi.advanceTimersByTime(10));
        expect(location()).toBe(finalPath);
        expect(page.startedChats()).toBe(chats);
        expect(useAppConfig.getState().dontShowMaskSplashScreen).toBe(confirmed);
      } finally {
        vi.useRealTimers();
      }
    },
  );
});
