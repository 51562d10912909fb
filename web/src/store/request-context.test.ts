import { beforeEach, describe, expect, it, vi } from 'vitest';
import { requestHeaders } from '../client/headers';
import { whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import { createEmptySession } from './chat-records';
import { useAppConfig } from './config';
import { usePluginStore } from './plugin';
import { requestContext } from './request-context';

const notesPlugin = `
openapi: 3.0.1
info: { title: Notes, version: 1.0.0 }
servers: [{ url: https://notes.test }]
paths:
  /notes:
    get: { operationId: listNotes, description: Lists notes }
`;

beforeEach(async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  await Promise.all([whenHydrated(useChatStore), whenHydrated(usePluginStore)]);
  useAccessStore.setState({
    kivoapiToken: 'tok',
    accessCode: 'code',
    needCode: false,
    visionModels: 'my-vision',
    azureUrl: 'https://az.test',
    azureApiKey: '',
  });
});

function sessionWith(change: (s: ReturnType<typeof createEmptySession>) => void) {
  const session = createEmptySession(useAppConfig.getState().modelConfig);
  change(session);
  return session;
}

describe('the request context of a session', () => {
  it('carries the access settings as plain values, with the answers the store works out', () => {
    const { access } = requestContext();
    expect(access).toMatchObject({
      kivoapiToken: 'tok',
      accessCode: 'code',
      visionModels: 'my-vision',
      accessControl: false,
      azureComplete: false,
    });
    expect(Object.values(access).some((value) => typeof value === 'function')).toBe(false);
    useAccessStore.setState({ azureApiKey: 'key', needCode: true });
    expect(requestContext().access).toMatchObject({ accessControl: true, azureComplete: true });
  });

  it('lays the session’s model settings over the global ones, and names its provider', () => {
    useAppConfig.setState({
      modelConfig: { ...useAppConfig.getState().modelConfig, temperature: 0.9, top_p: 0.4 },
    });
    const session = sessionWith((s) => {
      s.mask.modelConfig = { ...s.mask.modelConfig, temperature: 0.2, providerName: 'Anthropic' };
    });
    const context = requestContext({ session });
    expect(context.modelConfig).toMatchObject({ temperature: 0.2, providerName: 'Anthropic' });
    expect(requestHeaders(context, true, false)).toEqual({});
    useAccessStore.setState({ anthropicApiKey: 'sk-ant' });
    expect(requestHeaders(requestContext({ session }), true, false)).toEqual({
      'x-api-key': 'sk-ant',
    });
  });

  it('follows the current session unless given one', () => {
    const current = useChatStore.getState().currentSession();
    current.mask.modelConfig.max_tokens = 1234;
    expect(requestContext().modelConfig.max_tokens).toBe(1234);
  });

  it('gathers the session’s plug-in tools only when asked', () => {
    const plugin = usePluginStore.getState().create({ content: notesPlugin });
    const session = sessionWith((s) => (s.mask.plugin = [plugin.id]));
    expect(requestContext({ session }).pluginTools).toEqual([]);
    const context = requestContext({ session, withTools: true });
    expect(context.pluginTools.map((t) => t.function?.name)).toEqual(['listNotes']);
    expect(Object.keys(context.pluginFunctions)).toEqual(['listNotes']);
  });
});
