import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../client/fake-host';
import { useAccessStore } from './access';
import { useAppConfig } from './config';
import { reloadServiceModels, startDeviceLogin, startServiceModelSync } from './service-account';
import { useUpdateStore } from './update';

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

describe('service models', () => {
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

  it('refreshes the signed-in user’s balance from usage', async () => {
    useAccessStore.setState({ kivoapiUser: { ...user, balance_micros: 0, balance_credits: 0 } });
    await useUpdateStore.getState().updateUsage(true);
    expect(useAccessStore.getState().kivoapiUser).toEqual({
      ...user,
      balance_micros: 3000000,
      balance_credits: 3,
      balance_vnd: 78000,
    });
  });

  it.each([
    ['signed out', null, 200],
    ['failing', user, 500],
  ])('keeps the stored user when %s', async (_, stored, status) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    useAccessStore.setState({ kivoapiUser: stored });
    if (status !== 200) host.setScript(() => ({ status, headers: {}, chunks: ['oops'] }));
    await useUpdateStore.getState().updateUsage(true);
    expect(useAccessStore.getState().kivoapiUser).toBe(stored);
  });
});
