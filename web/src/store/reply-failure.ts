// Why a reply failed, in terms a user can act on. The reply's stored text stays what the
// request produced (the error body or the transport's words): context rules and exports read
// it. This record sits beside it so the message view can say what happened in one sentence.

/** What went wrong with a reply, as far as the user is concerned. */
export type ReplyFailureKind =
  | 'refused' // the service no longer accepts the account's token
  | 'rateLimited'
  | 'service' // the service answered with an error of its own
  | 'unreachable' // no answer at all: the service is down or the network is
  | 'empty'
  | 'unknown';

export interface ReplyFailure {
  kind: ReplyFailureKind;
  status?: number;
  /** Seconds to wait before trying again, when the service said so. */
  retryAfterSecs?: number;
  /** The service's own words (`error.message` of its answer). */
  message?: string;
  /** Where the request went, for failures to reach it. */
  address?: string;
}

// The host answers a request it could not make with this status and no headers.
const HOST_TRANSPORT_FAILURE = 599;
const EMPTY_RESPONSE = 'empty response from server';
// Longer texts are not sentences the service meant for people.
const MAX_SERVICE_MESSAGE = 300;

interface ServiceError {
  message?: unknown;
  retry_after?: unknown;
}

/** The JSON of an error answer: the last json code block of the reply's text. */
function errorBody(text: string): { error?: ServiceError | string; message?: unknown } | undefined {
  const fence = '```json\n';
  const start = text.lastIndexOf(fence);
  if (start < 0) return undefined;
  const end = text.indexOf('\n```', start + fence.length);
  if (end < 0) return undefined;
  try {
    const value: unknown = JSON.parse(text.slice(start + fence.length, end));
    return value && typeof value === 'object' ? (value as ReturnType<typeof errorBody>) : undefined;
  } catch {
    return undefined;
  }
}

function serviceMessage(body: ReturnType<typeof errorBody>): string | undefined {
  const candidate =
    typeof body?.error === 'string'
      ? body.error
      : typeof body?.error?.message === 'string'
        ? body.error.message
        : body?.message;
  if (typeof candidate !== 'string') return undefined;
  const message = candidate.trim();
  return message && message.length <= MAX_SERVICE_MESSAGE ? message : undefined;
}

const positiveSeconds = (value: number) =>
  Number.isFinite(value) && value > 0 ? Math.ceil(value) : undefined;

/** A Retry-After value: delay seconds or an HTTP date. */
export function retryAfterSeconds(
  value: string | null,
  now: number = Date.now(),
): number | undefined {
  const text = value?.trim();
  if (!text) return undefined;
  if (/^\d+(\.\d+)?$/.test(text)) return positiveSeconds(Number(text));
  const date = Date.parse(text);
  return Number.isNaN(date) ? undefined : positiveSeconds((date - now) / 1000);
}

/** A wait the service wrote into its error: a `retry_after` field or "retry in 20 seconds". */
function hintedSeconds(body: ReturnType<typeof errorBody>): number | undefined {
  const error = typeof body?.error === 'object' ? body.error : undefined;
  if (typeof error?.retry_after === 'number') return positiveSeconds(error.retry_after);
  const message = serviceMessage(body) ?? '';
  const match =
    /(?:retry|try again)\s+(?:in|after)\s+(\d+(?:\.\d+)?)\s*(m|min|minutes?|s|sec|secs|seconds?)\b/i.exec(
      message,
    );
  if (!match) return undefined;
  const amount = Number(match[1]);
  return positiveSeconds(match[2].toLowerCase().startsWith('m') ? amount * 60 : amount);
}

/**
 * The failure an answer of the service stands for, or nothing for a good answer. `text` is the
 * reply's text as the request left it.
 */
export function failureOfAnswer(
  response: Pick<Response, 'status' | 'headers'>,
  text: string,
  address: string,
  now: number = Date.now(),
): ReplyFailure | undefined {
  const { status, headers } = response;
  if (status >= 200 && status < 300) return undefined;
  if (status === 401) return { kind: 'refused', status };
  if (status === HOST_TRANSPORT_FAILURE && !headers.get('content-type')) {
    return { kind: 'unreachable', address };
  }
  const body = errorBody(text);
  const message = serviceMessage(body);
  if (status === 429) {
    const retryAfterSecs =
      retryAfterSeconds(headers.get('retry-after'), now) ?? hintedSeconds(body);
    return {
      kind: 'rateLimited',
      status,
      ...(retryAfterSecs !== undefined && { retryAfterSecs }),
      ...(message !== undefined && { message }),
    };
  }
  return { kind: 'service', status, ...(message !== undefined && { message }) };
}

/** The failure a request error stands for; nothing when the user stopped the request. */
export function failureOfError(error: Error, address: string): ReplyFailure | undefined {
  if (error.message.includes('aborted') || error.name === 'AbortError') return undefined;
  if (error.message === EMPTY_RESPONSE) return { kind: 'empty' };
  // The page's own fetch (outside the program) rejects with a TypeError when nothing answers.
  if (error instanceof TypeError) return { kind: 'unreachable', address };
  return { kind: 'unknown' };
}

/**
 * The failure of a reply stored before failures were recorded: a failed reply then ended in a
 * json block {"error": true, "message": …}.
 */
export function failureOfStoredError(text: string, address: string): ReplyFailure | undefined {
  const body = errorBody(text) as { error?: unknown; message?: unknown } | undefined;
  if (body?.error !== true || typeof body.message !== 'string') return undefined;
  if (body.message.startsWith('empty response')) return { kind: 'empty' };
  // The transport's own words, e.g. "Failed to connect to 127.0.0.1 port 443".
  if (/connect|resolve|timed out|network/i.test(body.message)) {
    return { kind: 'unreachable', address };
  }
  return { kind: 'unknown' };
}

const KINDS: readonly ReplyFailureKind[] = [
  'refused',
  'rateLimited',
  'service',
  'unreachable',
  'empty',
  'unknown',
];

/** A stored failure record as the message view may trust it; imported data can hold anything. */
export function readFailure(value: unknown): ReplyFailure | undefined {
  if (!value || typeof value !== 'object') return undefined;
  const record = value as Record<string, unknown>;
  const kind = KINDS.includes(record.kind as ReplyFailureKind)
    ? (record.kind as ReplyFailureKind)
    : 'unknown';
  const failure: ReplyFailure = { kind };
  if (typeof record.status === 'number') failure.status = record.status;
  if (typeof record.retryAfterSecs === 'number') failure.retryAfterSecs = record.retryAfterSecs;
  if (typeof record.message === 'string') failure.message = record.message;
  if (typeof record.address === 'string') failure.address = record.address;
  return failure;
}
