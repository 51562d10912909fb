// The stream reader of the providers whose streams carry no tool calls and need their own
// answer field (Baidu, Tencent, Iflytek): the engine's reveal and finish without tool rounds.
import { fetchEventSource, type EventSourceMessage } from '@microsoft/fetch-event-source';
import type { ChatRequest } from '../api';
import { nextFrame } from '../frames';
import { hostFetch } from '../host-fetch';
import { EMPTY_RESPONSE, errorAnswerText } from '../stream-engine';
import { asError } from './common';

export interface OwnStreamOptions {
  url: string;
  body: unknown;
  headers: Record<string, string>;
  controller: AbortController;
  request: ChatRequest;
  /** Aborts the request unless it opens within this time. */
  limitMs: number;
  /** The console line written when the answer opens. */
  openLine: string;
  /** The answer text one event's JSON data adds. */
  textOf: (json: unknown) => unknown;
  /**
   * "answer": a failing answer becomes the shown text and a silent end is reported as empty;
   * "error": a failing answer and unreadable data are reported as errors, an empty end is not.
   */
  failures: 'answer' | 'error';
}

export function readOwnStream(options: OwnStreamOptions): void {
  const { request, controller } = options;
  let shown = '';
  let remaining = '';
  let finished = false;
  let failed = false;
  let response: Response | undefined;

  const finish = () => {
    if (finished) return;
    finished = true;
    request.onFinish(shown + remaining, response);
  };

  const reveal = () => {
    if (failed) return;
    if (finished || controller.signal.aborted) {
      shown += remaining;
      remaining = '';
      console.log('[Response Animation] finished');
      if (!shown && options.failures === 'answer') request.onError?.(new Error(EMPTY_RESPONSE));
      return;
    }
    if (remaining.length > 0) {
      const count = Math.max(1, Math.round(remaining.length / 60));
      const piece = remaining.slice(0, count);
      remaining = remaining.slice(count);
      shown += piece;
      request.onUpdate?.(shown, piece);
    }
    nextFrame(reveal);
  };

  const timer = setTimeout(() => controller.abort(), options.limitMs);
  controller.signal.addEventListener('abort', finish);
  nextFrame(reveal);

  void fetchEventSource(options.url, {
    method: 'POST',
    body: JSON.stringify(options.body),
    headers: options.headers,
    signal: controller.signal,
    openWhenHidden: true,
    fetch: hostFetch,
    onopen: async (opened) => {
      clearTimeout(timer);
      response = opened;
      const contentType = opened.headers.get('content-type') ?? '';
      console.log(options.openLine, contentType);
      if (contentType.startsWith('text/plain')) {
        shown = await opened.clone().text();
        finish();
        return;
      }
      if (opened.ok && contentType.startsWith('text/event-stream') && opened.status === 200) return;
      const detail = await errorAnswerText(opened);
      if (options.failures === 'error') {
        // The call ends with this report alone: it is not also finished as an answer.
        failed = true;
        finished = true;
        request.onError?.(
          new Error(`Request failed with status ${opened.status}: ${detail ?? ''}`),
        );
        return;
      }
      shown = [shown, ...(detail === undefined ? [] : [detail])].join('\n\n');
      finish();
    },
    onmessage: (event: EventSourceMessage) => {
      if (finished) return;
      if (event.data === '[DONE]') {
        finish();
        return;
      }
      if (!event.data.trim()) return;
      try {
        const text = options.textOf(JSON.parse(event.data));
        if (typeof text === 'string') remaining += text;
      } catch {
        console.error('[Request] parse error', event.data);
        if (options.failures === 'error') {
          request.onError?.(new Error('Failed to parse response: ' + event.data));
        }
      }
    },
    onclose: finish,
    onerror: (error: unknown) => {
      clearTimeout(timer);
      if (!finished) {
        failed = true;
        finished = true;
        request.onError?.(asError(error));
      }
      // Thrown so that the reader gives up instead of retrying.
      throw error;
    },
  }).catch(() => {});
}
