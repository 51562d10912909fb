import { getLang } from '../locales/lang';
import Locale from '../locales';
import { newId } from '../utils/id';
import type { ModelConfig } from './model-config';
import type { ReplyFailure } from './reply-failure';
import type { ContentPart, MessageRole } from '../client/message-content';

export type { ContentPart, MessageRole };
export { messageText } from '../client/message-content';

export interface ToolCallRecord {
  id: string;
  index?: number;
  type: string;
  function: { name: string; arguments?: string };
  content?: string;
  isError?: boolean;
  errorMsg?: string;
}

export interface Citation {
  url: string;
  title?: string;
}

export interface OfficeFileRef {
  filename: string;
  mimeType: string;
  bytes: number;
  fileId?: string;
  language?: string;
  topicId?: string;
  previewText?: string;
  /** Written by older versions instead of `fileId`; moved into the office-file store on load. */
  dataUrl?: string;
}

export interface AttachmentRef {
  fileId: string;
  filename: string;
  mimeType: string;
  bytes: number;
  topicId?: string;
}

export interface MessageRecord {
  id: string;
  date: string;
  role: MessageRole;
  content: string | ContentPart[];
  streaming?: boolean;
  thinking?: boolean;
  /** What the model reasoned before answering; shown apart and never sent back to it. */
  reasoning?: string;
  /** How long the reasoning took, from its first piece to the answer's first text. */
  reasoningMs?: number;
  /** The reply was still arriving when the program ended; its text is what had arrived. */
  interrupted?: boolean;
  isError?: boolean;
  /** Why the reply failed, beside its text (which keeps the error answer as it came). */
  failure?: ReplyFailure;
  model?: string;
  tools?: ToolCallRecord[];
  citations?: Citation[];
  officeFiles?: OfficeFileRef[];
  attachments?: AttachmentRef[];
  isMcpResponse?: boolean;
  audio_url?: string;
}

export interface Mask {
  id: string | number;
  avatar: string;
  name: string;
  context: MessageRecord[];
  syncGlobalConfig: boolean;
  modelConfig: ModelConfig;
  lang: string;
  builtin: boolean;
  createdAt: number;
  plugin: string[];
  hideContext?: boolean;
  enableArtifacts?: boolean;
  enableCodeFold?: boolean;
}

export interface SessionStat {
  tokenCount: number;
  wordCount: number;
  charCount: number;
}

export interface SessionRecord {
  id: string;
  topic: string;
  memoryPrompt: string;
  messages: MessageRecord[];
  stat: SessionStat;
  lastUpdate: number;
  lastSummarizeIndex: number;
  clearContextIndex?: number;
  mask: Mask;
}

/** The topic of new sessions, in the language active when the page loaded. */
export const DEFAULT_TOPIC = Locale.Store.DefaultTopic;

export function createMessage(override: Partial<MessageRecord> = {}): MessageRecord {
  return {
    id: newId(),
    date: new Date().toLocaleString(),
    role: 'user',
    content: '',
    ...override,
  };
}

export function createEmptyMask(modelConfig: ModelConfig): Mask {
  return {
    id: newId(),
    avatar: 'gpt-bot',
    name: DEFAULT_TOPIC,
    context: [],
    syncGlobalConfig: true,
    modelConfig: { ...modelConfig },
    lang: getLang(),
    builtin: false,
    createdAt: Date.now(),
    plugin: [],
  };
}

export function createEmptySession(modelConfig: ModelConfig): SessionRecord {
  return {
    id: newId(),
    topic: DEFAULT_TOPIC,
    memoryPrompt: '',
    messages: [],
    stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
    lastUpdate: Date.now(),
    lastSummarizeIndex: 0,
    mask: createEmptyMask(modelConfig),
  };
}

export function messageImageUrls(message: Pick<MessageRecord, 'content'>): string[] {
  if (!Array.isArray(message.content)) return [];
  const urls: string[] = [];
  for (const part of message.content) {
    if (part?.type === 'image_url') urls.push(part.image_url.url);
  }
  return urls;
}

/** Distinct file ids of a session's attachments and office files, in order of appearance. */
export function collectSessionFileIds(session: SessionRecord): string[] {
  const ids = new Set<string>();
  for (const message of session.messages ?? []) {
    for (const ref of [...(message.attachments ?? []), ...(message.officeFiles ?? [])]) {
      if (ref.fileId) ids.add(ref.fileId);
    }
  }
  return [...ids];
}
