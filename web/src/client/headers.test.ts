import { describe, expect, it } from 'vitest';
import { bearerToken, headersForProvider, requestHeaders } from './headers';
import type { AccessSettings } from './request-context';
import { testContext } from './test-context';

const JSON_HEADERS = { 'Content-Type': 'application/json', Accept: 'application/json' };

const context = (access: Partial<AccessSettings>, sessionProvider = 'KivoAPI') =>
  testContext({ access, sessionProvider });

describe('requestHeaders', () => {
  it('sends the trimmed service token whatever provider the session names', () => {
    const google = context({ kivoapiToken: '  tok-123 \n', googleApiKey: 'google-key' }, 'Google');
    expect(requestHeaders(google)).toEqual({ ...JSON_HEADERS, Authorization: 'Bearer tok-123' });
  });

  it('leaves out the content headers on request but keeps the credential', () => {
    expect(requestHeaders(context({ kivoapiToken: 'tok' }), true)).toEqual({
      Authorization: 'Bearer tok',
    });
  });

  it.each([
    ['an access code', 'secret', { Authorization: 'Bearer nk-secret' }],
    ['no access code', '', {}],
  ])('without a token and with %s', (_, accessCode, credential) => {
    expect(requestHeaders(context({ accessCode }))).toEqual({ ...JSON_HEADERS, ...credential });
  });

  it('with access control off, an access code is not sent', () => {
    expect(requestHeaders(context({ accessCode: 'secret', accessControl: false }), true)).toEqual(
      {},
    );
  });

  it('with the single-service switch off, uses the current session provider key', () => {
    const anthropic = context({ anthropicApiKey: ' sk-ant ', kivoapiToken: 'tok' }, 'Anthropic');
    expect(requestHeaders(anthropic, true, false)).toEqual({ 'x-api-key': 'sk-ant' });
  });

  it.each([
    ['Google', { googleApiKey: 'g' }, { 'x-goog-api-key': 'g' }],
    ['Azure', { azureApiKey: 'az' }, { 'api-key': 'az' }],
    ['OpenAI', { openaiApiKey: 'o' }, { Authorization: 'Bearer o' }],
    ['Tencent', { openaiApiKey: 'o' }, { Authorization: 'Bearer o' }],
    ['Iflytek', { iflytekApiKey: 'k', iflytekApiSecret: 's' }, { Authorization: 'Bearer k:s' }],
    ['Iflytek', { iflytekApiKey: 'k' }, {}],
  ])('the %s credential', (provider, fields, expected) => {
    expect(headersForProvider(context(fields).access, provider, true)).toEqual(expected);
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
