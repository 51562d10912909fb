import { hostFetch } from './host-fetch';

/** Sends one request and waits for its whole answer; `limitMs` aborts it when set. */
export async function postOnce(
  url: string,
  body: unknown,
  headers: Record<string, string>,
  controller: AbortController,
  limitMs?: number,
): Promise<Response> {
  const timer = limitMs === undefined ? undefined : setTimeout(() => controller.abort(), limitMs);
  try {
    return await hostFetch(url, {
      method: 'POST',
      body: JSON.stringify(body),
      headers,
      signal: controller.signal,
    });
  } finally {
    clearTimeout(timer);
  }
}
