// What the end of a request means beyond its text: why it failed, whether the service still
// accepts the account, and that the balance has moved.
import { serviceApiBase } from '../client/provider-paths';
import { useAccessStore } from './access';
import { refreshBalanceAfterAnswer } from './balance-refresh';
import type { MessageRecord } from './chat-records';
import {
  failureOfAnswer,
  failureOfError,
  failureOfStoredError,
  readFailure,
  type ReplyFailure,
} from './reply-failure';

/** The service as a user would recognise it in a message, e.g. "kivoapi.com". */
export function serviceAddress(): string {
  const access = useAccessStore.getState();
  const base = (access.useCustomConfig && access.kivoapiUrl.trim()) || serviceApiBase();
  try {
    return new URL(base).host || base;
  } catch {
    return base;
  }
}

/** The failure to show for a message: its own record, or what an older failed reply says. */
export function replyFailureOf(message: MessageRecord): ReplyFailure | undefined {
  if (message.role !== 'assistant' || message.streaming) return undefined;
  const recorded = readFailure(message.failure);
  if (recorded) return recorded;
  if (!message.isError || typeof message.content !== 'string') return undefined;
  return failureOfStoredError(message.content, serviceAddress());
}

/**
 * Reads a finished request's answer into its reply: the failure it stands for, a refused token
 * (the account then needs a new sign-in), or a paid answer (the balance has moved).
 */
export function noteAnswer(
  reply: MessageRecord,
  text: string,
  response?: Pick<Response, 'status' | 'headers'>,
): void {
  const failure = response && failureOfAnswer(response, text, serviceAddress());
  if (!failure) {
    delete reply.failure;
    refreshBalanceAfterAnswer();
    return;
  }
  reply.failure = failure;
  if (failure.kind === 'refused') useAccessStore.getState().markTokenRefused();
}

/** Reads a request's error into its reply, unless its answer already said why it failed. */
export function noteRequestError(reply: MessageRecord, error: Error): void {
  if (reply.failure) return;
  const failure = failureOfError(error, serviceAddress());
  if (failure) reply.failure = failure;
}
