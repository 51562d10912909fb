import { describe, expect, it, vi } from 'vitest';
import {
  ClientApi,
  clientKindForProvider,
  registerProviderClient,
  type ProviderClient,
} from './api';
import { testContext } from './test-context';

describe('clientForProvider', () => {
  it.each(['Google', 'OpenAI', '', undefined])(
    'single-service mode gives KivoAPI for %j',
    (name) => {
      expect(clientKindForProvider(name)).toBe('KivoAPI');
    },
  );

  it.each([
    ['Google', 'GeminiPro'],
    ['Anthropic', 'Claude'],
    ['ByteDance', 'Doubao'],
    ['302.AI', '302.AI'],
    ['Azure', 'GPT'],
    ['Stability', 'GPT'],
    ['Unknown', 'GPT'],
  ])('with the switch off, %s maps to %s', (name, kind) => {
    expect(clientKindForProvider(name, false)).toBe(kind);
  });

  it('ClientApi serves Stability and unknown kinds with the OpenAI client', () => {
    const openai = { path: vi.fn() } as unknown as ProviderClient;
    registerProviderClient('GPT', () => openai);
    expect(new ClientApi('Stability', testContext()).llm).toBe(openai);
    expect(new ClientApi('Nonsense', testContext()).llm).toBe(openai);
    expect(() => new ClientApi('Claude', testContext()).llm).toThrow(
      'no client registered for Claude',
    );
  });

  it('hands the request context to the client it makes', () => {
    const factory = vi.fn(() => ({}) as ProviderClient);
    registerProviderClient('KivoAPI', factory);
    const context = testContext({ sessionProvider: 'Google' });
    void new ClientApi('KivoAPI', context).llm;
    expect(factory).toHaveBeenCalledWith(context);
  });
});

describe('sharing', () => {
  it('posts the conversation with a closing line and returns the short link', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const fetchMock = vi.fn(async () => new Response(JSON.stringify({ id: 'abc' })));
    vi.stubGlobal('fetch', fetchMock);
    const link = await new ClientApi('KivoAPI', testContext()).share([
      { role: 'user', content: 'hi' },
      { role: 'assistant', content: 'hello' },
    ]);
    expect(link).toBe('https://shareg.pt/abc');
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('/sharegpt');
    expect(JSON.parse(init.body as string)).toEqual({
      avatarUrl: null,
      items: [
        { from: 'human', value: 'hi' },
        { from: 'gpt', value: 'hello' },
        { from: 'human', value: 'Share from [KivoAPI]: https://kivoapi.com' },
      ],
    });

    fetchMock.mockResolvedValueOnce(new Response('{}'));
    expect(await new ClientApi('KivoAPI', testContext()).share([])).toBeUndefined();
    vi.unstubAllGlobals();
  });
});
