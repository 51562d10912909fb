// A stand-in for the desktop host's bridge in tests: it answers `stream_fetch` from a script
// and replays the recorded body as "stream-response" events, as the host does.
import type {
  HostBridge,
  HostEvent,
  HostHttpRequest,
  HostHttpResponse,
  PreviewWindowOptions,
} from '../host/types';
import type { StreamEvent, StreamResponse } from './host-fetch';

export interface StreamFetchArgs {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: number[];
  chunk_encoding?: 'base64';
}

export interface ScriptedExchange {
  status?: number;
  headers?: Record<string, string>;
  /** Body pieces, each sent as one chunk event. */
  chunks?: string[];
  /** How many chunks are emitted before the command answers. */
  early?: number;
  /** Pause before each chunk after the answer. */
  chunkDelayMs?: number;
  /** The command is rejected with this text. */
  reject?: string;
  /** Leave the body open (no end event). */
  open?: boolean;
}

type Handler = (event: HostEvent<unknown>) => void;

export class FakeHost {
  readonly calls: StreamFetchArgs[] = [];
  readonly invocations: { command: string; args: Record<string, unknown> }[] = [];
  readonly httpRequests: HostHttpRequest[] = [];
  /** Preview windows opened, by id (from 1), and the ids closed through the bridge. */
  readonly previews = new Map<number, PreviewWindowOptions>();
  readonly closedPreviews: number[] = [];
  private listeners = new Map<string, Set<Handler>>();
  protected nextId = 0;
  commands: Record<string, (args: Record<string, unknown>) => unknown> = {};
  httpAnswer: (request: HostHttpRequest) => HostHttpResponse = (request) => ({
    status: 200,
    headers: {},
    data: '{}',
    url: request.url,
  });

  constructor(private script: (args: StreamFetchArgs, index: number) => ScriptedExchange) {}

  setScript(script: (args: StreamFetchArgs, index: number) => ScriptedExchange): void {
    this.script = script;
  }

  listenerCount(event = 'stream-response'): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  emit(event: string, payload: unknown): void {
    for (const handler of [...(this.listeners.get(event) ?? [])]) handler({ event, payload });
  }

  protected emitStream(payload: StreamEvent): void {
    this.emit('stream-response', payload);
  }

  /** A piece of a body, written as the caller asked, as the host writes it. */
  protected emitChunk(args: StreamFetchArgs, id: number, bytes: Uint8Array): void {
    if (args.chunk_encoding === 'base64') {
      let binary = '';
      for (const byte of bytes) binary += String.fromCharCode(byte);
      this.emitStream({ request_id: id, chunk_base64: btoa(binary) });
    } else {
      this.emitStream({ request_id: id, chunk: Array.from(bytes) });
    }
  }

  protected async streamFetch(args: StreamFetchArgs): Promise<StreamResponse> {
    const exchange = this.script(args, this.calls.length);
    this.calls.push(args);
    if (exchange.reject) throw new Error(exchange.reject);
    const id = this.nextId++;
    const bytes = (text: string) => new TextEncoder().encode(text);
    const chunks = exchange.chunks ?? [];
    const early = exchange.early ?? 0;
    for (const chunk of chunks.slice(0, early)) this.emitChunk(args, id, bytes(chunk));
    void (async () => {
      await new Promise((r) => setTimeout(r, 0));
      for (const chunk of chunks.slice(early)) {
        if (exchange.chunkDelayMs) await new Promise((r) => setTimeout(r, exchange.chunkDelayMs));
        this.emitChunk(args, id, bytes(chunk));
      }
      if (!exchange.open) this.emitStream({ request_id: id, status: 0 });
    })();
    return {
      request_id: id,
      status: exchange.status ?? 200,
      status_text: 'OK',
      headers: exchange.headers ?? { 'content-type': 'text/event-stream' },
    };
  }

  bridge(): HostBridge {
    return {
      invoke: async <T>(command: string, args: Record<string, unknown> = {}) => {
        this.invocations.push({ command, args });
        if (command === 'stream_fetch') {
          return (await this.streamFetch(args as unknown as StreamFetchArgs)) as T;
        }
        const handler = this.commands[command];
        if (!handler) throw new Error(`unknown command ${command}`);
        return (await handler(args)) as T;
      },
      listen: async <T>(event: string, handler: (event: HostEvent<T>) => void) => {
        const set = this.listeners.get(event) ?? new Set<Handler>();
        this.listeners.set(event, set);
        set.add(handler as Handler);
        return () => set.delete(handler as Handler);
      },
      dialog: { save: async () => null },
      fs: {
        writeTextFile: async () => {},
        writeBinaryFile: async () => {},
        readBinaryFile: async () => new Uint8Array(),
      },
      http: {
        request: async (request) => {
          this.httpRequests.push(request);
          return this.httpAnswer(request);
        },
      },
      clipboard: { writeText: async () => {} },
      preview: {
        open: async (options) => {
          const id = this.previews.size + 1;
          this.previews.set(id, options);
          return id;
        },
        close: async (id) => {
          if (!this.previews.has(id) || this.closedPreviews.includes(id)) return false;
          this.closedPreviews.push(id);
          this.emit('preview-closed', { id });
          return true;
        },
      },
      config: {
        serviceOrigin: 'http://service.test',
        serviceApiBase: 'http://service.test/v1',
        version: '0.0.0',
        platform: 'linux',
        arch: 'x86_64',
      },
    };
  }

  install(): this {
    window.__KIVOAPI_HOST__ = this.bridge();
    return this;
  }

  static uninstall(): void {
    delete window.__KIVOAPI_HOST__;
  }
}

/**
 * A host that really sends `stream_fetch` requests, over the test process's own HTTP client, and
 * streams the answers back as the native host does: for tests against a local server.
 */
export class ForwardingHost extends FakeHost {
  constructor() {
    super(() => ({}));
  }

  protected override async streamFetch(args: StreamFetchArgs): Promise<StreamResponse> {
    this.calls.push(args);
    const id = this.nextId++;
    const withBody = ['POST', 'PUT', 'PATCH'].includes(args.method);
    const response = await fetch(args.url, {
      method: args.method,
      headers: args.headers,
      body: withBody ? new Uint8Array(args.body) : undefined,
    });
    const headers: Record<string, string> = {};
    response.headers.forEach((value, name) => (headers[name.toLowerCase()] = value));
    void (async () => {
      const reader = response.body?.getReader();
      try {
        for (;;) {
          const piece = reader ? await reader.read() : { done: true as const, value: undefined };
          if (piece.done) break;
          this.emitChunk(args, id, piece.value);
        }
      } catch {
        // As in the host: a body that breaks off simply ends.
      }
      this.emitStream({ request_id: id, status: 0 });
    })();
    return { request_id: id, status: response.status, status_text: 'OK', headers };
  }
}

/** The body of an event stream carrying these data lines. */
export function sse(...data: string[]): string[] {
  return data.map((d) => `data: ${d}\n\n`);
}

/** An OpenAI-compatible streamed delta. */
export function delta(fields: Record<string, unknown>): string {
  return JSON.stringify({ choices: [{ delta: fields }] });
}

export function decodeBody(args: StreamFetchArgs): unknown {
  return JSON.parse(new TextDecoder().decode(new Uint8Array(args.body)));
}
