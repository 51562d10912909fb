import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  anthropicPath,
  cloudflareAIGatewayUrl,
  googlePath,
  openaiPath,
  providerPath,
} from './base-url';
import type { AccessSettings } from './request-context';
import { testAccess } from './test-context';

const access = (fields: Partial<AccessSettings>) =>
  testAccess({ useCustomConfig: true, ...fields });

describe('provider base URLs', () => {
  beforeEach(() => vi.spyOn(console, 'log').mockImplementation(() => {}));
  afterEach(() => {
    vi.restoreAllMocks();
    delete window.__KIVOAPI_HOST__;
  });

  it('adds a scheme to a custom base and drops one trailing slash', () => {
    const url = providerPath(
      'KivoAPI',
      'chat/completions',
      access({ kivoapiUrl: 'relay.example/v1/' }),
    );
    expect(url).toBe('https://relay.example/v1/chat/completions');
  });

  it('the Anthropic client drops every trailing slash', () => {
    expect(anthropicPath('v1/messages', access({ anthropicUrl: 'claude.example//' }))).toBe(
      'https://claude.example/v1/messages',
    );
  });

  it('an unused custom base falls back to the proxy path outside the desktop program', () => {
    const url = providerPath('DeepSeek', 'chat/completions', access({ useCustomConfig: false }));
    expect(url).toBe('/api/deepseek/chat/completions');
  });

  it('inside the desktop program the service base comes from the host', () => {
    window.__KIVOAPI_HOST__ = {
      config: { serviceOrigin: 'http://127.0.0.1:9', serviceApiBase: 'http://127.0.0.1:9/v1' },
    } as never;
    const url = providerPath('KivoAPI', 'models', access({ useCustomConfig: false }));
    expect(url).toBe('http://127.0.0.1:9/v1/models');
  });

  it('Azure needs a complete configuration', () => {
    const state = access({ azureComplete: false });
    expect(() => openaiPath('deployments/x/chat/completions', state)).toThrow(
      'incomplete azure config, please check it in your settings page',
    );
  });

  it('Google streaming asks for server-sent events', () => {
    expect(
      googlePath(
        'v1beta/models/m:streamGenerateContent',
        true,
        access({ googleUrl: 'https://g.example' }),
      ),
    ).toBe('https://g.example/v1beta/models/m:streamGenerateContent?alt=sse');
  });
});

describe('Cloudflare AI Gateway rewrite', () => {
  const gw = 'https://gateway.ai.cloudflare.com/v1/acct/gw';
  it.each([
    [`${gw}/openai/v1/chat/completions`, `${gw}/openai/chat/completions`],
    [
      `${gw}/azure-openai/res/deployments/dep/chat/completions?api-version=1`,
      `${gw}/azure-openai/res/dep/chat/completions?api-version=1`,
    ],
    [`${gw}/anthropic/v1/messages`, `${gw}/anthropic/v1/messages`],
    ['https://api.example.com/v1/chat/completions', 'https://api.example.com/v1/chat/completions'],
  ])('%s', (url, expected) => {
    expect(cloudflareAIGatewayUrl(url)).toBe(expected);
  });
});
