// A state read from a sync server or an imported file is brought into the shape the stores rely
// on before it is merged: the same checks as stored data gets when it is loaded.
import { StoreKey } from '../constants';
import { normaliseMask, normaliseSessions } from '../store/chat-normalise';
import { finishInterruptedReplies } from '../store/chat-startup';
import { useAppConfig } from '../store/config';
import type { ModelConfig } from '../store/model-config';
import { isRecord, type PlainRecord } from './deep-merge';
import { finiteNumberOr, keepMatchingTypes, stringOr } from './normalise-values';

type Parts = Record<string, PlainRecord>;

function normalisePrompts(value: unknown): PlainRecord {
  const prompts: PlainRecord = {};
  if (!isRecord(value)) return prompts;
  for (const [key, prompt] of Object.entries(value)) {
    if (!isRecord(prompt)) continue;
    prompts[key] = {
      ...prompt,
      id: stringOr(prompt.id, key),
      title: stringOr(prompt.title, ''),
      content: stringOr(prompt.content, ''),
      createdAt: finiteNumberOr(prompt.createdAt, 0),
    };
  }
  return prompts;
}

function normaliseMasks(value: unknown, modelConfig: ModelConfig): PlainRecord {
  const masks: PlainRecord = {};
  if (!isRecord(value)) return masks;
  for (const [key, mask] of Object.entries(value)) {
    if (isRecord(mask)) masks[key] = normaliseMask(mask, modelConfig);
  }
  return masks;
}

/**
 * The incoming parts, normalised. Sessions the user deleted here are left out, so that a
 * remote copy made before the deletion does not bring them back; replies that were still
 * arriving on the other side count as interrupted here.
 */
export function normaliseIncomingState<T extends Parts>(
  incoming: T,
  local: Parts,
  modelConfig: ModelConfig = useAppConfig.getState().modelConfig,
): T {
  const chat = incoming[StoreKey.Chat];
  const deleted = new Set(
    Array.isArray(local[StoreKey.Chat]?.deletedSessionIds)
      ? (local[StoreKey.Chat].deletedSessionIds as unknown[])
      : [],
  );
  const sessions = normaliseSessions(chat.sessions, modelConfig).filter((s) => !deleted.has(s.id));
  finishInterruptedReplies(sessions);
  const out: Parts = { ...incoming, [StoreKey.Chat]: { ...chat, sessions } };
  out[StoreKey.Mask] = {
    ...incoming[StoreKey.Mask],
    masks: normaliseMasks(incoming[StoreKey.Mask].masks, modelConfig),
  };
  out[StoreKey.Prompt] = {
    ...incoming[StoreKey.Prompt],
    prompts: normalisePrompts(incoming[StoreKey.Prompt].prompts),
  };
  for (const key of [StoreKey.Config, StoreKey.Access]) {
    out[key] = keepMatchingTypes(incoming[key], local[key] ?? {});
  }
  return out as T;
}
