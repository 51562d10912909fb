// What the end of a request means beyond its text: why it failed, whether the service still
// accepts the account, and that the balance has moved.
import { serviceApiBase } from '../client/provider-paths';
import { useAccessStore } from './access';
import type { MessageRecord } from './chat-records';
import {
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

type FailedRecord = MessageRecord & { failure?: ReplyFailure };

/** The failure to show for a message: its own record, or what an older failed reply says. */
export function replyFailureOf(message: MessageRecord): ReplyFailure | undefined {
  if (message.role !== 'assistant' || message.streaming) return undefined;
  const recorded = readFailure((message as FailedRecord).failure);
  if (recorded) return recorded;
  if (!message.isError || typeof message.content !== 'string') return undefined;
  return failureOfStoredError(message.content, serviceAddress());
}
