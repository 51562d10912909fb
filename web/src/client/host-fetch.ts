// Requests of the provider clients. Inside the desktop program the page's own fetch cannot
// reach the providers, so the host performs the request and streams the body back as events.
import { invoke, isDesktopApp, listen, type Unlisten } from '../host';

export interface StreamResponse {
  request_id: number;
  status: number;
  status_text: string;
  headers: Record<string, string>;
}

export type StreamEvent =
  | { request_id: number; chunk: number[] }
  | { request_id: number; chunk_base64: string }
  | { request_id: number; status: number };

type Base64Decoder = (text: string) => Uint8Array;
const engineFromBase64 = (Uint8Array as unknown as { fromBase64?: Base64Decoder }).fromBase64;

/** Bytes of Base64 text: the engine's own decoder where it has one, `atob` elsewhere. */
export function bytesOfBase64(text: string): Uint8Array {
  if (engineFromBase64) return engineFromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export const STREAM_EVENT = 'stream-response';

/** How long an error answer's body is collected before the response is closed. */
export const ERROR_BODY_WINDOW_MS = 100;

const DEFAULT_HEADERS = (): Record<string, string> => ({
  Accept: 'application/json, text/plain, */*',
  'Accept-Language': 'en-US,en;q=0.9,zh-CN;q=0.8,zh;q=0.7',
  'User-Agent': navigator.userAgent,
});

function headerMap(headers: HeadersInit | undefined): Record<string, string> {
  const map = DEFAULT_HEADERS();
  // A web header list lower-cases names and joins values given under names differing in case.
  new Headers(headers ?? {}).forEach((value, name) => {
    map[name] = value;
  });
  return map;
}

function bodyBytes(body: BodyInit | null | undefined): number[] {
  if (typeof body !== 'string') return [];
  return Array.from(new TextEncoder().encode(body));
}

/** Text as a byte string: each UTF-8 byte one character, as a web header value holds it. */
function asByteString(value: string): string {
  if (Array.from(value).every((c) => c.charCodeAt(0) <= 0xff)) return value;
  let bytes = '';
  for (const byte of new TextEncoder().encode(value)) bytes += String.fromCharCode(byte);
  return bytes;
}

/**
 * The answer's headers as a web header list. A value outside Latin-1 (a service may send UTF-8
 * text) goes in as its bytes, which is what the page's own fetch would show; a name or value the
 * list still refuses is left out, so one odd header never costs the answer.
 */
function responseHeaders(headers: Record<string, string> | undefined): Headers {
  const list = new Headers();
  for (const [name, value] of Object.entries(headers ?? {})) {
    try {
      list.set(name, asByteString(String(value)));
    } catch {
      console.warn('[Request] header left out', name);
    }
  }
  return list;
}

function failedResponse(): Response {
  return new Response(null, { status: 599, statusText: 'Error' });
}

async function fetchThroughHost(url: string, init: RequestInit = {}): Promise<Response> {
  let requestId: number | undefined;
  let unlisten: Unlisten | undefined;
  let closed = false;
  const early: StreamEvent[] = [];

  const pipe = new TransformStream<Uint8Array, Uint8Array>();
  const writer = pipe.writable.getWriter();

  const close = () => {
    if (closed) return;
    closed = true;
    unlisten?.();
    // Queued writes go first: the writer applies them in order.
    writer.close().catch((error) => console.error('[Request] close stream failed', error));
  };

  init.signal?.addEventListener('abort', close);

  const handle = (event: StreamEvent) => {
    if (closed || event.request_id !== requestId) return;
    if ('chunk_base64' in event) {
      writer.write(bytesOfBase64(event.chunk_base64)).catch(() => {});
    } else if ('chunk' in event) {
      writer.write(new Uint8Array(event.chunk)).catch(() => {});
    } else if (event.status === 0) {
      close();
    }
  };

  void listen<StreamEvent>(STREAM_EVENT, ({ payload }) => {
    if (requestId === undefined) early.push(payload);
    else handle(payload);
  }).then(
    (stop) => {
      if (closed) stop();
      else unlisten = stop;
    },
    (error) => console.error('[Request] listen failed', error),
  );

  try {
    const answer = await invoke<StreamResponse>('stream_fetch', {
      method: (init.method ?? 'GET').toUpperCase(),
      url,
      headers: headerMap(init.headers),
      body: bodyBytes(init.body),
      // Base64 text costs the page a small part of what parsing long arrays of byte values
      // did, which made bulk bodies crawl; events keep their pace either way.
      chunk_encoding: 'base64',
    });
    requestId = answer.request_id;
    for (const event of early.splice(0)) handle(event);
    const response = new Response(pipe.readable, {
      status: answer.status,
      statusText: answer.status_text,
      headers: responseHeaders(answer.headers),
    });
    if (answer.status >= 300) setTimeout(close, ERROR_BODY_WINDOW_MS);
    return response;
  } catch (error) {
    console.error('stream error', error);
    close();
    return failedResponse();
  }
}

function definedOptions(init: RequestInit | undefined): RequestInit {
  return Object.fromEntries(
    Object.entries(init ?? {}).filter(([, value]) => value !== undefined && value !== null),
  );
}

/**
 * `fetch` for provider requests. Inside the host it never rejects: a request the host cannot
 * make comes back as status 599.
 */
export async function hostFetch(
  input: string | URL | Request,
  init?: RequestInit,
): Promise<Response> {
  if (!isDesktopApp()) return fetch(input, init);
  if (!(input instanceof Request)) return fetchThroughHost(input.toString(), init);
  // Libraries that build a Request (axios among them) hand over everything inside it.
  const body = input.body ? await input.clone().text() : undefined;
  return fetchThroughHost(input.url, {
    method: input.method,
    headers: input.headers,
    body,
    signal: input.signal,
    ...definedOptions(init),
  });
}
