import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../client/fake-host';
import { useAccessStore } from '../store/access';
import { useAppConfig } from '../store/config';
import { useUpdateStore } from '../store/update';
import {
  formatCredits,
  openServicePage,
  reloadServiceModels,
  startDeviceLogin,
  startServiceModelSync,
} from './account';

const user = {
  id: 7,
  email: 'an@example.test',
  name: 'An',
  balance_micros: 2000000,
  balance_credits: 2,
  balance_vnd: 52000,
};

const json = (body: unknown) => ({
  headers: { 'content-type': 'application/json' },
  chunks: [JSON.stringify(body)],
});

let host: FakeHost;

beforeEach(() => {
  host = new FakeHost((args) => {
    if (args.url.endsWith('/images/models')) return json({ data: [{ id: 'gpt-image-2.5-flare' }] });
    if (args.url.endsWith('/models'))
      return json({ data: [{ id: 'model-a' }, { id: 'claude-haiku-5-5' }] });
    if (args.url.endsWith('/usage'))
      return json({ data: { balance_micros: 3000000, cost_micros: 1000000 } });
    return { status: 404, headers: {} };
  }).install();
  host.commands.device_login = () => ({ token: 'new-token', user });
  host.commands.open_browser = () => null;
  useAccessStore.setState({ kivoapiToken: '', kivoapiUser: null });
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('device login', () => {
  it('stores the account and loads its models', async () => {
    const result = await startDeviceLogin();
    expect(result).toEqual({ token: 'new-token', user });
    const login = host.invocations.find((i) => i.command === 'device_login')!;
    expect(login.args).toMatchObject({ baseUrl: 'http://service.test/v1', timeoutSecs: 300 });
    expect(login.args.state).toMatch(/^[0-9a-f]{32}$/);
    expect(useAccessStore.getState()).toMatchObject({
      kivoapiToken: 'new-token',
      kivoapiUser: user,
    });
    expect(host.calls.map((c) => c.headers['authorization'])).toContain('Bearer new-token');
    const service = useAppConfig.getState().models.filter((m) => m.provider?.id === 'kivoapi');
    expect(service.map((m) => [m.name, m.available])).toEqual([
      ['model-a', false],
      ['claude-haiku-5-5', true],
    ]);
    expect(useAppConfig.getState().imageModels.map((m) => m.name)).toEqual(['gpt-image-2.5-flare']);
  });

  it('passes the host’s refusal on and stores nothing', async () => {
    host.commands.device_login = () => {
      throw new Error('hết thời gian chờ kết nối');
    };
    await expect(startDeviceLogin()).rejects.toThrow('hết thời gian chờ kết nối');
    expect(useAccessStore.getState().kivoapiToken).toBe('');
  });

  it('does nothing outside the desktop program', async () => {
    FakeHost.uninstall();
    expect(await startDeviceLogin()).toBeUndefined();
  });
});

describe('service pages and models', () => {
  it('opens service pages through the host, else in a new window', async () => {
    await openServicePage('/connect');
    expect(host.invocations.at(-1)).toEqual({
      command: 'open_browser',
      args: { url: 'http://service.test/connect' },
    });
    FakeHost.uninstall();
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    await openServicePage('/connect');
    expect(open).toHaveBeenCalledWith('https://kivoapi.com/connect', '_blank');
  });

  it('counts no models when the service has none, leaving the table alone', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    host.setScript(() => json({ data: [] }));
    const before = useAppConfig.getState().models;
    expect(await reloadServiceModels()).toBe(0);
    expect(useAppConfig.getState().models).toBe(before);
  });

  it('reloads the models when the token changes', async () => {
    const stop = startServiceModelSync();
    useAccessStore.setState({ kivoapiToken: 'changed' });
    await vi.waitFor(() => expect(host.calls.some((c) => c.url.endsWith('/v1/models'))).toBe(true));
    stop();
  });
});

describe('balance', () => {
  it('queries once a minute unless forced', async () => {
    useUpdateStore.setState({ lastUpdateUsage: 0, used: 0, subscription: 0 });
    await useUpdateStore.getState().updateUsage();
    await useUpdateStore.getState().updateUsage();
    expect(host.calls.filter((c) => c.url.endsWith('/usage'))).toHaveLength(1);
    expect(useUpdateStore.getState()).toMatchObject({ used: 1, subscription: 3 });
    await useUpdateStore.getState().updateUsage(true);
    expect(host.calls.filter((c) => c.url.endsWith('/usage'))).toHaveLength(2);
  });

  it.each([
    [0, '0 credit'],
    [-3, '0 credit'],
    [undefined, '0 credit'],
    ['12', '0 credit'],
    [0.00004, '0 credit'],
    [0.00005, '0.0001 credit'],
    [2.50001, '2.5 credit'],
    [3.14159, '3.1416 credit'],
    [100, '100 credit'],
  ])('formatCredits(%j) is %s', (value, text) => {
    expect(formatCredits(value)).toBe(text);
  });
});
