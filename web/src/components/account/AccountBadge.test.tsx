import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { useUpdateStore } from '../../store/update';
import { settle, whenHydrated } from '../../utils/test-page';
import { useToasts } from '../ui/toast-store';
import { AccountBadge } from './AccountBadge';
import { AccountConnectPanel } from './AccountConnectPanel';

const C = Locale.KivoAPI.Connect;
const toasts = () => useToasts.getState().toasts.map((t) => t.content);
const USER = { email: 'an@example.test', balance_credits: 12.5 };

beforeAll(async () => {
  await whenHydrated(useAccessStore);
  await whenHydrated(useUpdateStore);
});
beforeEach(() => {
  new FakeHost(() => ({})).install();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  useToasts.setState({ toasts: [] });
});
afterEach(() => {
  cleanup();
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

function account(token: string, needsReconnect = false) {
  useAccessStore.setState({
    kivoapiToken: token,
    kivoapiUser: token ? USER : null,
    kivoapiNeedsReconnect: needsReconnect,
  });
}

describe('account badge', () => {
  it.each([
    ['no account', '', false, { connect: 1, reconnect: 0, badge: 0 }],
    ['a connected account', 'tok', false, { connect: 0, reconnect: 0, badge: 1 }],
    ['an account the service refused', 'tok', true, { connect: 0, reconnect: 1, badge: 0 }],
  ])('with %s', (_case, token, refused, expected) => {
    account(token, refused);
    render(<AccountBadge />);
    expect({
      connect: screen.queryAllByTestId('account-connect').length,
      reconnect: screen.queryAllByTestId('account-reconnect').length,
      badge: screen.queryAllByTestId('account-badge').length,
    }).toEqual(expected);
  });

  it('offers Reconnect while keeping the user, and shows the balance again after sign-in', () => {
    account('tok', true);
    render(<AccountBadge />);
    const reconnect = screen.getByTestId('account-reconnect');
    expect(reconnect.textContent).toBe(C.Reconnect);
    expect(reconnect.title).toBe(C.Expired);
    expect(useAccessStore.getState().kivoapiUser).toEqual(USER);

    act(() => useAccessStore.setState({ kivoapiToken: 'new', kivoapiNeedsReconnect: false }));
    expect(screen.getByTestId('account-badge').textContent).toBe('12.5 credit');
  });

  it.each([
    [true, C.BalanceUpdated],
    [false, C.BalanceFailed],
  ])('a refresh whose query answered %s toasts %j', async (answered, toast) => {
    account('tok');
    const updateUsage = vi.fn(async () => answered);
    useUpdateStore.setState({ updateUsage });
    render(<AccountBadge />);
    await act(async () => {
      fireEvent.click(screen.getByTestId('account-refresh'));
      await settle();
    });
    expect(updateUsage).toHaveBeenCalledWith(true);
    expect(toasts()).toEqual([toast]);
  });
});

describe('account panel of an account the service refused', () => {
  it('says so, offers Reconnect as the main action and hides the stale figures', () => {
    account('tok', true);
    render(<AccountConnectPanel showBalance />);
    expect(screen.getByText(C.Expired)).toBeTruthy();
    const connect = screen.getByTestId('account-panel-connect');
    expect(connect.textContent).toBe(C.Reconnect);
    expect(connect.className).toMatch(/primary/);
    expect(screen.queryByTestId('account-panel-balance')).toBeNull();
    expect(screen.queryByRole('button', { name: C.Refresh })).toBeNull();
  });
});
