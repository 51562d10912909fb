import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAccessStore } from '../store/access';
import { useChatStore } from '../store/chat';
import { bearerToken, headersForProvider, requestHeaders } from './headers';

const JSON_HEADERS = { 'Content-Type': 'application/json', Accept: 'application/json' };

function setAccess(fields: Partial<ReturnType<typeof useAccessStore.getState>>) {
  useAccessStore.setState(fields);
}

describe('requestHeaders', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    setAccess({
      kivoapiToken: '',
      accessCode: '',
      needCode: true,
      openaiApiKey: '',
      googleApiKey: '',
      anthropicApiKey: '',
      azureApiKey: '',
      iflytekApiKey: '',
      iflytekApiSecret: '',
    });
  });
  afterEach(() => vi.restoreAllMocks());

  it('sends the trimmed service token whatever provider the session names', () => {
    setAccess({ kivoapiToken: '  tok-123 \n', googleApiKey: 'google-key' });
    useChatStore.getState().currentSession().mask.modelConfig.providerName = 'Google';
    expect(requestHeaders()).toEqual({ ...JSON_HEADERS, Authorization: 'Bearer tok-123' });
  });

  it('leaves out the content headers on request but keeps the credential', () => {
    setAccess({ kivoapiToken: 'tok' });
    expect(requestHeaders(true)).toEqual({ Authorization: 'Bearer tok' });
  });

  it.each([
    ['an access code', 'secret', { Authorization: 'Bearer nk-secret' }],
    ['no access code', '', {}],
  ])('without a token and with %s', (_, accessCode, credential) => {
    setAccess({ accessCode });
    expect(requestHeaders()).toEqual({ ...JSON_HEADERS, ...credential });
  });

  it('with access control off, an access code is not sent', () => {
    setAccess({ accessCode: 'secret', needCode: false });
    expect(requestHeaders(true)).toEqual({});
  });

  it('with the single-service switch off, uses the current session provider key', () => {
    setAccess({ anthropicApiKey: ' sk-ant ', kivoapiToken: 'tok' });
    useChatStore.getState().currentSession().mask.modelConfig.providerName = 'Anthropic';
    expect(requestHeaders(true, false)).toEqual({ 'x-api-key': 'sk-ant' });
  });

  it.each([
    ['Google', { googleApiKey: 'g' }, { 'x-goog-api-key': 'g' }],
    ['Azure', { azureApiKey: 'az' }, { 'api-key': 'az' }],
    ['OpenAI', { openaiApiKey: 'o' }, { Authorization: 'Bearer o' }],
    ['Tencent', { openaiApiKey: 'o' }, { Authorization: 'Bearer o' }],
    ['Iflytek', { iflytekApiKey: 'k', iflytekApiSecret: 's' }, { Authorization: 'Bearer k:s' }],
    ['Iflytek', { iflytekApiKey: 'k' }, {}],
  ])('the %s credential', (provider, fields, expected) => {
    setAccess(fields);
    expect(headersForProvider(provider, true)).toEqual(expected);
  });
});

describe('bearerToken', () => {
  it.each([
    ['', false, ''],
    ['   ', false, ''],
    [' key ', false, 'Bearer key'],
    [' key ', true, 'key'],
  ])('of %j (no prefix: %s) is %j', (key, noPrefix, expected) => {
    expect(bearerToken(key, noPrefix)).toBe(expected);
  });
});
