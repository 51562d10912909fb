/// <reference types="node" />
// The road of one message against the service simulator: the page's modules as they run in
// the program, with the host's stream_fetch performed by the test process itself.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { resolve } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { ForwardingHost, FakeHost } from '../client/fake-host';
import { KivoAPIClient } from '../client/kivoapi-client';
import Locale from '../locales';
import { whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import { configureChatEffects } from './chat-effects';
import { messageText, type MessageRecord } from './chat-records';
import { stopReply } from './chat-send';
import { requestContext } from './request-context';

// Tests run from web/; the simulator is built beside the program.
const SIMULATOR = resolve(process.cwd(), '../build/kivoapi-sim');
const TOKEN = 'pipeline-test-token';

let simulator: ChildProcess | undefined;
let origin = '';

async function startSimulator(): Promise<string> {
  simulator = spawn(SIMULATOR, ['--dev-token', TOKEN, '--latency-ms', '1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const lines = createInterface({ input: simulator.stdout! });
  for await (const line of lines) return line.trim();
  throw new Error('simulator printed no address');
}

function installHost(): void {
  const host = new ForwardingHost().install();
  const bridge = window.__KIVOAPI_HOST__!;
  bridge.config = { ...bridge.config, serviceOrigin: origin, serviceApiBase: `${origin}/v1` };
  void host;
}

const current = () => useChatStore.getState().currentSession();

async function send(text: string): Promise<MessageRecord> {
  await useChatStore.getState().onUserInput(text);
  await vi.waitFor(() => expect(current().messages.at(-1)!.streaming).toBe(false), {
    timeout: 15000,
    interval: 20,
  });
  return current().messages.at(-1)!;
}

describe.skipIf(!existsSync(SIMULATOR))('the pipeline against the simulator', () => {
  beforeAll(async () => {
    origin = await startSimulator();
    await whenHydrated(useChatStore);
  }, 20000);

  afterAll(() => {
    simulator?.kill();
    FakeHost.uninstall();
  });

  beforeEach(() => {
    installHost();
    configureChatEffects({ summarizeSession: () => {} });
    useAccessStore.setState({ kivoapiToken: TOKEN, useCustomConfig: false });
    useChatStore.getState().newSession();
    current().mask.modelConfig.model = 'claude-haiku-5-5';
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });

  it('lists the account’s models and balance', async () => {
    const client = new KivoAPIClient(requestContext());
    const models = await client.models();
    expect(models.map((m) => m.name)).toContain('claude-haiku-5-5');
    const usage = await client.usage();
    expect(usage.total).toBeGreaterThan(0);
  });

  it('streams an answer into the session and stores it', async () => {
    const reply = await send('Hello there, how are you?');
    expect(reply.isError).toBeUndefined();
    expect(messageText(reply).length).toBeGreaterThan(0);
    expect(current().messages).toHaveLength(2);
  });

  it.each([
    ['reasoning please', '<think>'],
    ['think tags please', '</think>'],
  ])('keeps the reasoning of "%s" out of the answer', async (text, tag) => {
    const reply = await send(text);
    expect(reply.isError).toBeUndefined();
    expect(messageText(reply)).not.toContain(tag);
    expect(messageText(reply).length).toBeGreaterThan(0);
  });

  it('stores the citations of a web search', async () => {
    const reply = await send('web search for the weather');
    expect(reply.citations?.length).toBeGreaterThan(0);
  });

  it('runs the office tool and lets the model answer after it', async () => {
    const reply = await send('make me a docx report');
    expect(reply.tools?.[0]).toMatchObject({ function: { name: 'create_office_document' } });
    expect(JSON.parse(reply.tools![0].content!)).toMatchObject({
      ok: true,
      filename: 'Báo cáo kinh doanh năm.docx',
    });
    expect(reply.officeFiles).toEqual([
      expect.objectContaining({ filename: 'Báo cáo kinh doanh năm.docx', topicId: current().id }),
    ]);
    expect(reply.isError).toBeUndefined();
  });

  it('shows a refused request as the connect hint', async () => {
    const reply = await send('error 401 please');
    expect(messageText(reply)).toBe('\n\n' + Locale.Error.Unauthorized);
  });

  it('keeps the partial text of a stopped long answer', async () => {
    await useChatStore.getState().onUserInput('a long answer please');
    await vi.waitFor(() => expect(messageText(current().messages[1]).length).toBeGreaterThan(20), {
      timeout: 10000,
    });
    stopReply(current().id, current().messages[1].id);
    await vi.waitFor(() => expect(current().messages[1].streaming).toBe(false));
    const partial = messageText(current().messages[1]);
    await new Promise((r) => setTimeout(r, 300));
    expect(messageText(current().messages[1])).toBe(partial);
    expect(current().messages[1].isError).toBeUndefined();
  });
});
