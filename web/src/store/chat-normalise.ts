// Chat records read from storage, a backup, an imported file or a sync server, brought into the
// shape the views rely on. Wrong-typed fields are defaulted or dropped; a message that is not a
// record at all is kept as the text it holds, so nothing the user wrote disappears. Fields this
// version does not know are passed through untouched: a newer version may have written them.
import { newId } from '../utils/id';
import {
  asText,
  finiteNumberOr,
  isPlainObject,
  keepMatchingTypes,
  keepOptional,
  normaliseCitations,
  stringList,
  stringOr,
  type PlainObject,
} from '../utils/normalise-values';
import {
  createEmptyMask,
  DEFAULT_TOPIC,
  type ContentPart,
  type Mask,
  type MessageRecord,
  type SessionRecord,
  type ToolCallRecord,
} from './chat-records';
import type { ModelConfig } from './model-config';

const ROLES = new Set(['system', 'user', 'assistant']);
const MESSAGE_FLAGS = ['streaming', 'thinking', 'isError', 'isMcpResponse', 'interrupted'];
const OFFICE_FILE_TEXTS = ['fileId', 'language', 'topicId', 'previewText', 'dataUrl'];
const MASK_FLAGS = ['hideContext', 'enableArtifacts', 'enableCodeFold'];

function normalisePart(part: unknown): ContentPart | undefined {
  if (typeof part === 'string') return { type: 'text', text: part };
  if (!isPlainObject(part)) return undefined;
  if (part.type === 'text') return { ...part, type: 'text', text: asText(part.text ?? '') };
  if (part.type === 'image_url') {
    const url = isPlainObject(part.image_url) ? part.image_url.url : undefined;
    return typeof url === 'string' ? { ...part, type: 'image_url', image_url: { url } } : undefined;
  }
  if (part.type === 'input_file' && typeof part.file_id === 'string') {
    return {
      ...part,
      type: 'input_file',
      file_id: part.file_id,
      filename: stringOr(part.filename, 'file'),
      mime_type: stringOr(part.mime_type, 'application/octet-stream'),
    };
  }
  return undefined;
}

function normaliseContent(content: unknown): string | ContentPart[] {
  if (typeof content === 'string') return content;
  if (content === undefined || content === null) return '';
  if (Array.isArray(content)) {
    return content.map(normalisePart).filter((part): part is ContentPart => !!part);
  }
  return asText(content);
}

function normaliseTool(tool: unknown): ToolCallRecord | undefined {
  if (!isPlainObject(tool)) return undefined;
  const fn = isPlainObject(tool.function) ? tool.function : {};
  const copy: PlainObject = {
    ...tool,
    id: stringOr(tool.id, ''),
    type: stringOr(tool.type, 'function'),
    function: {
      name: stringOr(fn.name, ''),
      arguments: fn.arguments === undefined ? '' : asText(fn.arguments),
    },
  };
  if ('content' in copy && copy.content !== undefined) copy.content = asText(copy.content);
  if ('errorMsg' in copy && copy.errorMsg !== undefined) copy.errorMsg = asText(copy.errorMsg);
  keepOptional(copy, 'index', 'number');
  keepOptional(copy, 'isError', 'boolean');
  return copy as unknown as ToolCallRecord;
}

function objectList<T>(value: unknown, normalise: (entry: PlainObject) => T | undefined): T[] {
  if (!Array.isArray(value)) return [];
  const out: T[] = [];
  for (const entry of value) {
    if (!isPlainObject(entry)) continue;
    const item = normalise(entry);
    if (item !== undefined) out.push(item);
  }
  return out;
}

function normaliseOfficeFile(entry: PlainObject) {
  const copy: PlainObject = {
    ...entry,
    filename: stringOr(entry.filename, 'file'),
    mimeType: stringOr(entry.mimeType, 'application/octet-stream'),
    bytes: finiteNumberOr(entry.bytes, 0),
  };
  for (const key of OFFICE_FILE_TEXTS) {
    keepOptional(copy, key, 'string');
  }
  return copy as unknown as NonNullable<MessageRecord['officeFiles']>[number];
}

function normaliseAttachment(entry: PlainObject) {
  if (typeof entry.fileId !== 'string') return undefined;
  const copy: PlainObject = {
    ...entry,
    filename: stringOr(entry.filename, 'file'),
    mimeType: stringOr(entry.mimeType, 'application/octet-stream'),
    bytes: finiteNumberOr(entry.bytes, 0),
  };
  keepOptional(copy, 'topicId', 'string');
  return copy as unknown as NonNullable<MessageRecord['attachments']>[number];
}

/** Sets a list field from `make`, or removes it when the value was absent or left nothing. */
function setList(target: PlainObject, key: string, make: (value: unknown) => unknown[]): void {
  if (!(key in target)) return;
  const list = make(target[key]);
  if (list.length > 0) target[key] = list;
  else delete target[key];
}

/**
 * One message in the shape the views expect. Nothing (null, undefined) gives no message;
 * any other value that is not a record becomes an assistant message holding its text.
 */
export function normaliseMessage(value: unknown): MessageRecord | undefined {
  if (value === null || value === undefined) return undefined;
  if (!isPlainObject(value)) {
    return { id: newId(), date: '', role: 'assistant', content: asText(value) };
  }
  const message: PlainObject = {
    ...value,
    id: typeof value.id === 'string' && value.id !== '' ? value.id : newId(),
    date: stringOr(value.date, ''),
    role: ROLES.has(value.role as string) ? value.role : 'user',
    content: normaliseContent(value.content),
  };
  for (const key of MESSAGE_FLAGS) {
    keepOptional(message, key, 'boolean');
  }
  keepOptional(message, 'model', 'string');
  keepOptional(message, 'audio_url', 'string');
  keepOptional(message, 'reasoning', 'string');
  keepOptional(message, 'reasoningMs', 'number');
  setList(message, 'tools', (v) => (Array.isArray(v) ? v.map(normaliseTool).filter(Boolean) : []));
  setList(message, 'citations', normaliseCitations);
  setList(message, 'officeFiles', (v) => objectList(v, normaliseOfficeFile));
  setList(message, 'attachments', (v) => objectList(v, normaliseAttachment));
  return message as unknown as MessageRecord;
}

export function normaliseMessages(value: unknown): MessageRecord[] {
  if (!Array.isArray(value)) return [];
  return value.map(normaliseMessage).filter((m): m is MessageRecord => !!m);
}

/** A model configuration over the given defaults: each setting of the wrong type is defaulted. */
export function normaliseModelConfig(value: unknown, defaults: ModelConfig): ModelConfig {
  if (!isPlainObject(value)) return { ...defaults };
  return { ...defaults, ...keepMatchingTypes(value, defaults as unknown as PlainObject) };
}

export function normaliseMask(value: unknown, modelConfig: ModelConfig): Mask {
  const empty = createEmptyMask(modelConfig);
  if (!isPlainObject(value)) return empty;
  const id = value.id;
  const mask: PlainObject = {
    ...value,
    id: (typeof id === 'string' && id !== '') || Number.isFinite(id) ? id : empty.id,
    avatar: stringOr(value.avatar, empty.avatar),
    name: stringOr(value.name, empty.name),
    context: normaliseMessages(value.context),
    syncGlobalConfig:
      typeof value.syncGlobalConfig === 'boolean' ? value.syncGlobalConfig : empty.syncGlobalConfig,
    modelConfig: normaliseModelConfig(value.modelConfig, modelConfig),
    lang: stringOr(value.lang, empty.lang),
    builtin: typeof value.builtin === 'boolean' ? value.builtin : false,
    createdAt: finiteNumberOr(value.createdAt, empty.createdAt),
    plugin: stringList(value.plugin),
  };
  for (const key of MASK_FLAGS) {
    keepOptional(mask, key, 'boolean');
  }
  return mask as unknown as Mask;
}

const nonNegativeInteger = (value: unknown, fallback: number) =>
  Number.isInteger(value) && (value as number) >= 0 ? (value as number) : fallback;

/** One session in the shape the views expect; a value that is not a record gives none. */
export function normaliseSession(
  value: unknown,
  modelConfig: ModelConfig,
): SessionRecord | undefined {
  if (!isPlainObject(value)) return undefined;
  const stat = isPlainObject(value.stat) ? value.stat : {};
  const session: PlainObject = {
    ...value,
    id: typeof value.id === 'string' && value.id !== '' ? value.id : newId(),
    topic: typeof value.topic === 'string' ? value.topic : DEFAULT_TOPIC,
    memoryPrompt: stringOr(value.memoryPrompt, ''),
    messages: normaliseMessages(value.messages),
    stat: {
      ...stat,
      tokenCount: finiteNumberOr(stat.tokenCount, 0),
      wordCount: finiteNumberOr(stat.wordCount, 0),
      charCount: finiteNumberOr(stat.charCount, 0),
    },
    lastUpdate: finiteNumberOr(value.lastUpdate, 0),
    lastSummarizeIndex: nonNegativeInteger(value.lastSummarizeIndex, 0),
    mask: normaliseMask(value.mask, modelConfig),
  };
  if (nonNegativeInteger(session.clearContextIndex, -1) < 0) delete session.clearContextIndex;
  return session as unknown as SessionRecord;
}

export function normaliseSessions(value: unknown, modelConfig: ModelConfig): SessionRecord[] {
  if (!Array.isArray(value)) return [];
  return value
    .map((session) => normaliseSession(session, modelConfig))
    .filter((s): s is SessionRecord => !!s);
}

/**
 * The data fields of a stored or received chat store. Sessions are normalised; the other
 * fields are defaulted when of the wrong type.
 */
export function normaliseChatData(value: unknown, modelConfig: ModelConfig): PlainObject {
  const data = isPlainObject(value) ? { ...value } : {};
  data.sessions = normaliseSessions(data.sessions, modelConfig);
  data.currentSessionIndex = nonNegativeInteger(data.currentSessionIndex, 0);
  data.lastInput = stringOr(data.lastInput, '');
  if ('deletedSessionIds' in data) data.deletedSessionIds = stringList(data.deletedSessionIds);
  return data;
}
