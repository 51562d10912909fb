// A stand-in for the page's fetch in the sync client tests: records every request and answers
// from a handler, one macrotask later so that requests can overlap as they would on a network.
import { vi } from 'vitest';

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | undefined;
}

export type Handler = (request: RecordedRequest) => Response | Promise<Response>;

export interface FakeFetch {
  requests: RecordedRequest[];
  /** The most requests that were waiting for an answer at the same time. */
  maxInFlight: number;
}

export function installFakeFetch(handler: Handler): FakeFetch {
  const record: FakeFetch = { requests: [], maxInFlight: 0 };
  let inFlight = 0;
  vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
    const request: RecordedRequest = {
      url,
      method: init.method ?? 'GET',
      headers: { ...(init.headers as Record<string, string>) },
      body: init.body as string | undefined,
    };
    record.requests.push(request);
    inFlight++;
    record.maxInFlight = Math.max(record.maxInFlight, inFlight);
    try {
      await new Promise((resolve) => setTimeout(resolve, 0));
      return await handler(request);
    } finally {
      inFlight--;
    }
  });
  return record;
}

export const statusResponse = (status: number, body = '', statusText = '') =>
  new Response(status === 204 ? null : body, { status, statusText });
