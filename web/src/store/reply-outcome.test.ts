// The end of a request as the stores see it: the failure a reply records, the account's state
// after a refused token, and the balance query after a paid answer.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { delta, FakeHost, sse, type ScriptedExchange } from '../client/fake-host';
import { whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { cancelBalanceRefresh } from './balance-refresh';
import { useChatStore } from './chat';
import { configureChatEffects } from './chat-effects';
import { messageText, type MessageRecord } from './chat-records';
import { reloadServiceModels, startDeviceLogin } from './service-account';
import { stopReply } from './chat-send';
import { useUpdateStore } from './update';

let host: FakeHost;
const USER = { id: 7, email: 'a@b.c', balance_credits: 4 };

const json = (status: number, body: object, headers: Record<string, string> = {}) => ({
  status,
  headers: { 'content-type': 'application/json', ...headers },
  chunks: [JSON.stringify(body)],
});

async function reply(exchange: ScriptedExchange): Promise<MessageRecord> {
  host.setScript((args) => (args.url.endsWith('/chat/completions') ? exchange : json(200, {})));
  await useChatStore.getState().onUserInput('Hi');
  await vi.waitFor(
    () => expect(useChatStore.getState().currentSession().messages.at(-1)!.streaming).toBe(false),
    { timeout: 3000 },
  );
  // An empty answer is reported one frame after the finish.
  await new Promise((r) => setTimeout(r, 50));
  return useChatStore.getState().currentSession().messages.at(-1)!;
}

const usageCalls = () => host.calls.filter((call) => call.url.endsWith('/usage'));

beforeEach(async () => {
  await whenHydrated(useChatStore);
  await whenHydrated(useAccessStore);
  host = new FakeHost(() => ({})).install();
  configureChatEffects({ summarizeSession: () => {} });
  useAccessStore.setState({
    kivoapiToken: 'tok',
    kivoapiUser: USER,
    kivoapiNeedsReconnect: false,
  });
  useUpdateStore.setState({ lastUpdateUsage: 0 });
  useChatStore.getState().newSession();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cancelBalanceRefresh();
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('a failed answer', () => {
  it.each([
    [
      'a rate limit',
      json(
        429,
        { error: { message: 'Slow down', type: 'rate_limit_error' } },
        { 'retry-after': '20' },
      ),
      { kind: 'rateLimited', status: 429, retryAfterSecs: 20, message: 'Slow down' },
      /"rate_limit_error"/,
    ],
    [
      'a server error',
      json(500, { error: { message: 'The upstream model provider failed' } }),
      { kind: 'service', status: 500, message: 'The upstream model provider failed' },
      /```json/,
    ],
    [
      'the service out of reach',
      {
        status: 599,
        headers: {},
        chunks: ["Failed to connect to 127.0.0.1 port 9: Couldn't connect"],
      },
      { kind: 'unreachable', address: 'service.test' },
      /Couldn't connect/,
    ],
    [
      'a rate limit with no body',
      { status: 429, headers: { 'retry-after': '3' }, chunks: [] },
      { kind: 'rateLimited', status: 429, retryAfterSecs: 3 },
      /empty response from server/,
    ],
  ])('%s is recorded beside the text the request left', async (_case, exchange, failure, text) => {
    const answer = await reply(exchange);
    expect(answer.failure).toEqual(failure);
    expect(messageText(answer)).toMatch(text);
    expect(useAccessStore.getState().kivoapiNeedsReconnect).toBe(false);
  });

  it('a refused token marks the account for a new sign-in and keeps the user', async () => {
    const answer = await reply(json(401, { error: { message: 'Invalid or expired token' } }));
    expect(answer.failure).toEqual({ kind: 'refused', status: 401 });
    expect(useAccessStore.getState()).toMatchObject({
      kivoapiNeedsReconnect: true,
      kivoapiToken: 'tok',
      kivoapiUser: USER,
    });
  });

  it('a reply the user stopped records no failure', async () => {
    host.setScript(() => ({ chunks: sse(delta({ content: 'Partial' })), open: true }));
    await useChatStore.getState().onUserInput('Hi');
    const session = useChatStore.getState().currentSession();
    await vi.waitFor(() => expect(messageText(session.messages.at(-1)!)).toBe('Partial'));
    stopReply(session.id, session.messages.at(-1)!.id);
    await vi.waitFor(() => expect(session.messages.at(-1)!.streaming).toBe(false));
    expect(session.messages.at(-1)!.failure).toBeUndefined();
  });
});

describe('after a good answer', () => {
  it('asks for the balance, and not after a failed one', async () => {
    await reply(json(500, { error: { message: 'x' } }));
    await new Promise((r) => setTimeout(r, 20));
    expect(usageCalls()).toHaveLength(0);

    const answer = await reply({ chunks: sse(delta({ content: 'Hello' }), '[DONE]') });
    expect(answer.failure).toBeUndefined();
    await vi.waitFor(() => expect(usageCalls()).toHaveLength(1));
  });
});

describe('the account after a refused token', () => {
  it.each([
    ['the usage query', () => useUpdateStore.getState().updateUsage(true)],
    ['the model list', () => reloadServiceModels()],
  ])('%s answering 401 marks it; other failures do not', async (_case, query) => {
    host.setScript(() => json(500, { error: { message: 'down' } }));
    await query();
    expect(useAccessStore.getState().kivoapiNeedsReconnect).toBe(false);
    host.setScript(() => json(401, { error: { message: 'Invalid or expired token' } }));
    await query();
    expect(useAccessStore.getState().kivoapiNeedsReconnect).toBe(true);
  });

  it('a new sign-in clears the mark', async () => {
    useAccessStore.setState({ kivoapiNeedsReconnect: true });
    host.commands.device_login = () => ({ token: 'new', user: { email: 'a@b.c' } });
    host.setScript(() => json(200, { data: [] }));
    await startDeviceLogin();
    expect(useAccessStore.getState()).toMatchObject({
      kivoapiToken: 'new',
      kivoapiNeedsReconnect: false,
    });
  });

  it('a refused request without a token leaves nothing to reconnect', () => {
    useAccessStore.setState({ kivoapiToken: '' });
    useAccessStore.getState().markTokenRefused();
    expect(useAccessStore.getState().kivoapiNeedsReconnect).toBe(false);
  });
});

describe('the balance query reports whether the service answered', () => {
  it.each([
    [json(200, { data: { balance_micros: 2500000 } }), true],
    [json(503, { error: { message: 'busy' } }), false],
    [{ reject: 'no route' }, false],
  ] as [ScriptedExchange, boolean][])('%j gives %s', async (exchange, expected) => {
    host.setScript(() => exchange);
    expect(await useUpdateStore.getState().updateUsage(true)).toBe(expected);
  });
});
