import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { settle, whenHydrated } from '../../utils/test-page';
import { useToasts } from '../ui/toast-store';
import { AccountConnectPanel } from './AccountConnectPanel';

const reloadServiceModels = vi.fn<() => Promise<number>>();
vi.mock('../../store/service-account', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../store/service-account')>()),
  reloadServiceModels: () => reloadServiceModels(),
}));

const C = Locale.KivoAPI.Connect;
const toasts = () => useToasts.getState().toasts.map((t) => t.content);

beforeAll(() => whenHydrated(useAccessStore));
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  useToasts.setState({ toasts: [] });
  reloadServiceModels.mockReset();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function connectAs(email: string | undefined, credits: number) {
  useAccessStore.setState({
    kivoapiToken: 'token',
    kivoapiUser: { email, balance_credits: credits },
  });
}

describe('account connect panel', () => {
  it('invites to connect when no account is stored', () => {
    useAccessStore.setState({ kivoapiToken: '', kivoapiUser: null });
    render(<AccountConnectPanel showBalance />);
    const connect = screen.getByRole('button', { name: C.Button });
    expect(connect.textContent).toBe(C.Button);
    expect(screen.queryByRole('button', { name: C.ReloadModels })).toBeNull();
    expect(screen.queryByTestId('account-panel-balance')).toBeNull();
  });

  it('shows the account, its balance and a reconnect button once connected', () => {
    connectAs('an@example.test', 12.5);
    render(<AccountConnectPanel showBalance />);
    expect(screen.getByText(C.Connected('an@example.test'))).toBeTruthy();
    expect(screen.getByTestId('account-panel-balance').textContent).toBe('12.5 credit');
    // The accessible name stays "Connect" whatever the button says.
    expect(screen.getByRole('button', { name: C.Button }).textContent).toBe(C.Reconnect);
  });

  it('leaves the balance out unless asked for', () => {
    connectAs(undefined, 3);
    render(<AccountConnectPanel />);
    expect(screen.queryByTestId('account-panel-balance')).toBeNull();
    expect(screen.getByText(C.Connected(''))).toBeTruthy();
  });

  it.each([
    [4, C.ModelsLoaded(4)],
    [0, C.NoModels],
  ])('reloading that finds %s models toasts %j', async (count, toast) => {
    connectAs('an@example.test', 1);
    let finish = (_: number) => {};
    reloadServiceModels.mockReturnValue(new Promise((resolve) => (finish = resolve)));
    render(<AccountConnectPanel />);
    fireEvent.click(screen.getByRole('button', { name: C.ReloadModels }));
    expect(screen.getByRole('button', { name: C.LoadingModels })).toHaveProperty('disabled', true);
    await act(async () => {
      finish(count);
      await settle();
    });
    expect(toasts()).toEqual([toast]);
    expect(screen.getByRole('button', { name: C.ReloadModels })).toHaveProperty('disabled', false);
  });
});
