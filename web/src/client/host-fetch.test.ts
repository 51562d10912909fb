import { afterEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from './fake-host';
import { hostFetch } from './host-fetch';
import { hostRequestJson } from './host-request-json';

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('hostFetch inside the host', () => {
  it('sends method, defaults, normalised headers and the UTF-8 body', async () => {
    const host = new FakeHost(() => ({ chunks: ['ok'] })).install();
    await hostFetch('http://x.test/a', {
      method: 'post',
      headers: { Accept: 'application/json', 'X-Key': 'v' },
      body: JSON.stringify({ text: 'chào' }),
    });
    const args = host.calls[0];
    expect(args.method).toBe('POST');
    expect(args.headers['Accept']).toBe('application/json, text/plain, */*');
    expect(args.headers['accept']).toBe('application/json');
    expect(args.headers['x-key']).toBe('v');
    expect(args.headers['User-Agent']).toBe(navigator.userAgent);
    expect(new TextDecoder().decode(new Uint8Array(args.body))).toBe('{"text":"chào"}');

    const form = new FormData();
    form.set('a', 'b');
    await hostFetch('http://x.test/a', { method: 'POST', body: form });
    expect(host.calls[1].body).toEqual([]);
  });

  it('asks for Base64 chunks and reads every byte of either encoding', async () => {
    const every = Uint8Array.from({ length: 256 }, (_, i) => i);
    const host = new FakeHost(() => ({ chunks: [], open: true })).install();
    const pending = hostFetch('http://x.test/');
    const response = await pending;
    expect(host.calls[0].chunk_encoding).toBe('base64');
    let binary = '';
    for (const byte of every) binary += String.fromCharCode(byte);
    host.emit('stream-response', { request_id: 0, chunk_base64: btoa(binary) });
    host.emit('stream-response', { request_id: 0, chunk: [1, 2] });
    host.emit('stream-response', { request_id: 0, chunk_base64: '' });
    host.emit('stream-response', { request_id: 0, status: 0 });
    expect(new Uint8Array(await response.arrayBuffer())).toEqual(Uint8Array.from([...every, 1, 2]));
  });

  it('keeps events that arrive before the answer, in order', async () => {
    new FakeHost(() => ({ chunks: ['a', 'b', 'c', 'd'], early: 2 })).install();
    const response = await hostFetch('http://x.test/');
    expect(response.status).toBe(200);
    expect(await response.text()).toBe('abcd');
  });

  it('ignores events of other requests', async () => {
    const host = new FakeHost(() => ({ chunks: ['mine'], chunkDelayMs: 5 })).install();
    const pending = hostFetch('http://x.test/');
    host.emit('stream-response', { request_id: 77, chunk: [1, 2, 3] });
    const response = await pending;
    host.emit('stream-response', { request_id: 77, chunk: [65] });
    expect(await response.text()).toBe('mine');
    expect(host.listenerCount()).toBe(0);
  });

  it('cuts an error body 100 ms after the answer', async () => {
    new FakeHost(() => ({
      status: 404,
      headers: { 'content-type': 'text/plain' },
      chunks: ['early ', 'late'],
      chunkDelayMs: 60,
      open: true,
    })).install();
    const response = await hostFetch('http://x.test/');
    expect(response.status).toBe(404);
    expect(await response.text()).toBe('early ');
  });

  it('ends the body at once when the signal aborts', async () => {
    const host = new FakeHost(() => ({ chunks: ['first'], open: true })).install();
    const controller = new AbortController();
    const response = await hostFetch('http://x.test/', { signal: controller.signal });
    const reader = response.body!.getReader();
    expect(new TextDecoder().decode((await reader.read()).value)).toBe('first');
    controller.abort();
    expect((await reader.read()).done).toBe(true);
    expect(host.listenerCount()).toBe(0);
  });

  it.each([
    ['a rejected command', { reject: 'failed to parse url: x' }],
    ['a status a response cannot carry', { status: 204 }],
  ])('turns %s into status 599 with an empty body', async (_name, exchange) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    new FakeHost(() => exchange).install();
    const response = await hostFetch('http://x.test/');
    expect(response.status).toBe(599);
    expect(await response.text()).toBe('');
    expect(error.mock.calls[0][0]).toBe('stream error');
  });

  it('keeps the answer when a header is not Latin-1 or not a header at all', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    new FakeHost(() => ({
      headers: {
        'content-type': 'text/plain',
        'x-note': 'Tiếng Việt',
        'x-latin': 'café',
        'bad name': 'v',
        'x-split': 'a\r\nInjected: 1',
      },
      chunks: ['xin ', 'chào'],
    })).install();
    const response = await hostFetch('http://x.test/');
    expect(response.status).toBe(200);
    expect(await response.text()).toBe('xin chào');
    expect(response.headers.get('content-type')).toBe('text/plain');
    expect(response.headers.get('x-latin')).toBe('café');
    const note = response.headers.get('x-note')!;
    const bytes = Uint8Array.from(note, (c) => c.charCodeAt(0));
    expect(new TextDecoder().decode(bytes)).toBe('Tiếng Việt');
    expect([...response.headers.keys()].sort()).toEqual(['content-type', 'x-latin', 'x-note']);
    expect(warn).toHaveBeenCalled();
  });

  it('passes the host’s own 599 answer and its text through', async () => {
    new FakeHost(() => ({ status: 599, headers: {}, chunks: ['dns failure'] })).install();
    const response = await hostFetch('http://x.test/');
    expect(response.status).toBe(599);
    expect(await response.text()).toBe('dns failure');
  });
});

describe('hostFetch outside the host', () => {
  it('is the page fetch', async () => {
    const pageFetch = vi.fn(async () => new Response('page'));
    vi.stubGlobal('fetch', pageFetch);
    const init = { method: 'GET' };
    const response = await hostFetch('http://x.test/', init);
    expect(pageFetch).toHaveBeenCalledWith('http://x.test/', init);
    expect(await response.text()).toBe('page');
  });
});

describe('hostRequestJson', () => {
  it('uses the host facility with a time limit of whole seconds', async () => {
    const host = new FakeHost(() => ({})).install();
    host.httpAnswer = (r) => ({ status: 200, headers: {}, data: '{"version":"1.2"}', url: r.url });
    expect(await hostRequestJson('http://x.test/m')).toEqual({ version: '1.2' });
    expect(await hostRequestJson('http://x.test/m', { timeoutMs: 1 })).toEqual({ version: '1.2' });
    expect(host.httpRequests.map((r) => r.timeout)).toEqual([15, 1]);
    expect(host.httpRequests[0].headers).toEqual({ Accept: 'application/json' });
  });

  it.each([
    ['an error status', { status: 500, data: '{}' }],
    ['text that is not JSON', { status: 200, data: 'nope' }],
  ])('gives null for %s', async (_name, answer) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = new FakeHost(() => ({})).install();
    host.httpAnswer = (r) => ({ headers: {}, url: r.url, ...answer });
    expect(await hostRequestJson('http://x.test/m')).toBeNull();
  });
});
