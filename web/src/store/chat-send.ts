// Sending a message: the user's input becomes a request, and the request's answer a reply
// that grows while it streams.
import { shallow } from 'zustand/vanilla/shallow';
import type { ChatRequest, RequestMessage, ToolCallInfo } from '../client/api';
import { clientForProvider } from '../client/api';
import { asJsonBlock } from '../client/json-block';
import { STANDARD_TIMEOUT_MS } from '../client/models';
import '../client/register-clients';
import { parseToolArguments } from '../client/tool-calls';
import { codeFileTypeOf } from '../kivoapi/code-file-types';
import { dataUrlToFile as dataUrlAsFile } from '../kivoapi/image-edit';
import { isImageModel } from '../kivoapi/image-models';
import { readOfficePreview } from '../kivoapi/office-files';
import { OFFICE_TOOL_NAME } from '../kivoapi/office-tool';
import { useActivityStatus } from './activity-status';
import { useChatStore } from './chat';
import { chatEffects } from './chat-effects';
import {
  createMessage,
  messageImageUrls,
  messageText,
  type AttachmentRef,
  type ContentPart,
  type MessageRecord,
  type SessionRecord,
  type ToolCallRecord,
} from './chat-records';
import { useAppConfig } from './config';
import { routeImageRequest } from './image-routing';
import { fillInputTemplate } from './input-template';
import { requestContext } from './request-context';
import { RequestControllerPool } from './request-controllers';
import { noticeReplyFinished } from './reply-notice';
import { noteAnswer, noteRequestError } from './reply-outcome';
import { StreamPublisher } from './stream-publisher';

const TOAST_MS = 3000;

function publish(session: SessionRecord): void {
  useChatStore.getState().updateTargetSession(session, () => {});
}

function userContent(
  content: string,
  attachImages: string[],
  attachments: AttachmentRef[],
  template: string,
): string | ContentPart[] {
  let result: string | ContentPart[] = template;
  if (attachImages.length > 0) {
    // The raw input: a template is for text-only requests.
    result = [
      ...(content ? [{ type: 'text' as const, text: content }] : []),
      ...attachImages.map((url) => ({ type: 'image_url' as const, image_url: { url } })),
    ];
  }
  if (attachments.length > 0) {
    const parts: ContentPart[] =
      typeof result === 'string' ? (result ? [{ type: 'text', text: result }] : []) : result;
    result = [
      ...parts,
      ...attachments.map((file) => ({
        type: 'input_file' as const,
        file_id: file.fileId,
        filename: file.filename,
        mime_type: file.mimeType,
      })),
    ];
  }
  return result;
}

interface OfficeToolAnswer {
  ok?: boolean;
  message?: string;
  empty?: boolean;
  warning?: string;
  file_id?: string;
  filename?: string;
  mime_type?: string;
  bytes?: number;
}

function readToolAnswer(content: string | undefined): OfficeToolAnswer | undefined {
  if (!content) return undefined;
  try {
    const parsed: unknown = JSON.parse(content);
    return parsed && typeof parsed === 'object' ? (parsed as OfficeToolAnswer) : undefined;
  } catch {
    return undefined;
  }
}

function handleToolAnswer(session: SessionRecord, reply: MessageRecord, content?: string): void {
  const answer = readToolAnswer(content);
  if (!answer) return;
  if (answer.ok === false && answer.message) {
    if (answer.empty) {
      console.log('[KivoAPI] office tool skipped (no content) - model should answer in text');
    } else {
      chatEffects().showToast(answer.message, undefined, TOAST_MS);
    }
  } else if (answer.ok === true && answer.warning) {
    chatEffects().showToast(answer.warning, undefined, TOAST_MS);
  }
  if (!answer.file_id) return;

  const filename = answer.filename || 'file';
  const entry = {
    filename,
    mimeType: answer.mime_type || 'application/octet-stream',
    bytes: answer.bytes || 0,
    fileId: answer.file_id,
    language: codeFileTypeOf(filename)?.highlight,
    topicId: session.id,
  };
  reply.officeFiles = [...(reply.officeFiles ?? []), entry];
  void chatEffects()
    .attachFileToTopic(answer.file_id, session.id)
    .catch((error) => console.error('[KivoAPI] attach topic failed', error));
  void readOfficePreview(answer.file_id).then((previewText) => {
    if (!previewText) return;
    const stored = reply.officeFiles?.find((f) => f.fileId === entry.fileId);
    if (stored) stored.previewText = previewText;
    publish(session);
  });
}

/** The callbacks that turn a request's progress into the reply message. */
export function replyCallbacks(
  session: SessionRecord,
  userMessage: MessageRecord,
  reply: MessageRecord,
): Omit<ChatRequest, 'messages' | 'config'> {
  const activity = () => useActivityStatus.getState();
  const isOfficeTool = (call: ToolCallInfo) => call.function?.name === OFFICE_TOOL_NAME;
  const progress = new StreamPublisher(() => publish(session));
  let reasoningStart: number | undefined;
  // The reasoning's time runs until the answer's first text (or the end, when none comes).
  const endReasoning = () => {
    if (reasoningStart === undefined || reply.reasoningMs !== undefined) return;
    reply.reasoningMs = Date.now() - reasoningStart;
  };

  return {
    onUpdate(text) {
      reply.streaming = true;
      reply.thinking = false;
      if (text) {
        reply.content = text;
        endReasoning();
      }
      progress.request();
    },
    onThinking(flag) {
      if (reply.thinking === flag) return;
      reply.thinking = flag;
      progress.request();
    },
    onReasoning(text) {
      reasoningStart ??= Date.now();
      reply.reasoning = text;
      // Paced like the answer: one store update per publisher frame however often this runs.
      progress.request();
    },
    onFinish(text, response) {
      progress.cancel();
      endReasoning();
      reply.streaming = false;
      reply.thinking = false;
      activity().reset();
      noteAnswer(reply, typeof text === 'string' ? text : '', response);
      if (text && text.length > 0) {
        reply.content = text;
        reply.date = new Date().toLocaleString();
        useChatStore.getState().onNewMessage(reply, session);
        noticeReplyFinished(session, reply);
      } else {
        // Not streaming any more, even with nothing to show.
        publish(session);
      }
      RequestControllerPool.remove(session.id, reply.id);
    },
    onBeforeTool(call) {
      reply.tools = [...(reply.tools ?? []), call as ToolCallRecord];
      if (isOfficeTool(call)) {
        const args = parseToolArguments(call.function?.arguments).value;
        const name =
          typeof args.filename === 'string'
            ? args.filename
            : typeof args.title === 'string'
              ? args.title
              : undefined;
        activity().setCreatingFile(true, name);
      }
      publish(session);
    },
    onCitations(list) {
      if (list.length === 0) return;
      reply.citations = list as MessageRecord['citations'];
      publish(session);
    },
    onStatus(status) {
      if (status.phase === 'searching') activity().setSearching(true, status.query);
      else activity().setSearching(false);
    },
    onAfterTool(result) {
      if (isOfficeTool(result)) activity().setCreatingFile(false);
      reply.tools = (reply.tools ?? []).map((tool) =>
        tool.id === result.id ? (result as ToolCallRecord) : tool,
      );
      if (isOfficeTool(result)) handleToolAnswer(session, reply, result.content);
      publish(session);
    },
    onError(error) {
      progress.cancel();
      endReasoning();
      const aborted = error.message.includes('aborted');
      const text = typeof reply.content === 'string' ? reply.content : messageText(reply);
      reply.content = text + '\n\n' + asJsonBlock({ error: true, message: error.message });
      noteRequestError(reply, error);
      reply.streaming = false;
      reply.thinking = false;
      activity().reset();
      userMessage.isError = !aborted;
      reply.isError = !aborted;
      publish(session);
      RequestControllerPool.remove(session.id, reply.id);
      console.error('[Chat] failed ', error);
    },
    onController(controller) {
      RequestControllerPool.addController(session.id, reply.id, controller);
    },
  };
}

function asRequestMessage(message: MessageRecord): RequestMessage {
  return { role: message.role, content: message.content };
}

/** Sends typed input: an image request when the image feature claims it, else a chat message. */
export async function onUserInput(
  content: string,
  attachImages: string[] = [],
  isMcpResponse?: boolean,
  attachments: AttachmentRef[] = [],
  imageFiles?: File[],
  forceImage?: boolean,
): Promise<void> {
  const routed = await routeImageRequest({
    content,
    attachImages,
    isMcpResponse,
    attachments,
    imageFiles,
    forceImage,
  });
  if (routed) return;

  const store = useChatStore.getState();
  const session = store.currentSession();
  const modelConfig = session.mask.modelConfig;

  const filled = fillInputTemplate(content, modelConfig);
  const userMessage = createMessage({
    role: 'user',
    content: userContent(content, attachImages, attachments, filled),
    isMcpResponse,
    ...(attachments.length > 0 && { attachments }),
  });
  const reply = createMessage({
    role: 'assistant',
    content: '',
    streaming: true,
    model: modelConfig.model,
    thinking: true,
  });

  const messages = [...store.getMessagesWithMemory(), userMessage].map(asRequestMessage);
  store.updateTargetSession(session, (s) => {
    s.messages = s.messages.concat([userMessage, reply]);
  });

  const context = requestContext({ session, withTools: true });
  void clientForProvider(modelConfig.providerName, context).llm.chat({
    messages,
    config: { ...modelConfig, stream: true },
    ...replyCallbacks(session, userMessage, reply),
  });
}

/** The stop button of a streaming reply. */
export function stopReply(sessionId: string, messageId: string): void {
  RequestControllerPool.stop(sessionId, messageId);
  useActivityStatus.getState().reset();
}

/** Sends an exchange again: it is removed and re-appended at the end of the session. */
export async function retryMessage(message: Pick<MessageRecord, 'id'>): Promise<void> {
  const store = useChatStore.getState();
  const session = store.currentSession();
  const messages = session.messages;
  const index = messages.findIndex((m) => m.id === message.id);
  if (index < 0) {
    console.error('[Chat] failed to find resending message', message);
    return;
  }

  let user: MessageRecord | undefined;
  let answer: MessageRecord | undefined;
  if (messages[index].role === 'assistant') {
    answer = messages[index];
    for (let i = index; i >= 0 && !user; i--) if (messages[i].role === 'user') user = messages[i];
  } else {
    user = messages[index];
    answer = messages.slice(index).find((m) => m.role === 'assistant');
  }
  if (!user) {
    console.error('[Chat] failed to resend', message);
    return;
  }

  const removed = new Set([user.id, answer?.id]);
  store.updateTargetSession(session, (s) => {
    s.messages = s.messages.filter((m) => !removed.has(m.id));
  });
  const text = messageText(user);
  const images = messageImageUrls(user);
  if (answer && isImageModel(answer.model)) {
    // An image exchange is sent again as one: its words alone may not ask for a picture, and
    // the pictures it edited are its edit files again.
    const files = images
      .map((url, i) => dataUrlAsFile(url, images.length > 1 ? `image${i + 1}.png` : 'image.png'))
      .filter((file): file is File => file !== undefined);
    await useChatStore
      .getState()
      .onUserInput(text, images, false, [], files.length > 0 ? files : undefined, true);
    return;
  }
  await useChatStore.getState().onUserInput(text, images);
}

async function dataUrlToFile(dataUrl: string, name: string): Promise<File> {
  const blob = await (await fetch(dataUrl)).blob();
  return new File([blob], name, { type: blob.type || 'image/png' });
}

/** Replaces a user message and everything after it by a new send of the edited text. */
export async function editAndResend(messageId: string, newText: string): Promise<void> {
  const store = useChatStore.getState();
  const session = store.currentSession();
  const index = session.messages.findIndex((m) => m.id === messageId);
  if (index < 0) {
    console.error('[Chat] edit&resend: message not found', messageId);
    return;
  }
  const original = session.messages[index];
  const images = messageImageUrls(original);
  const attachments = original.attachments ?? [];
  store.updateTargetSession(session, (s) => {
    s.messages = s.messages.slice(0, index);
    s.lastUpdate = Date.now();
  });

  try {
    let files: File[] | undefined;
    if (images.length > 0) {
      const converted = await Promise.all(
        images.map((url, i) => dataUrlToFile(url, `image${i + 1}.png`).catch(() => undefined)),
      );
      files = converted.filter((f): f is File => f !== undefined);
    }
    await useChatStore.getState().onUserInput(newText, images, false, attachments, files);
  } catch (error) {
    console.error('[Chat] edit&resend failed', error);
  }
}

function isStale(message: MessageRecord, now: number): boolean {
  const time = Date.parse(message.date);
  return !Number.isNaN(time) && now - time > STANDARD_TIMEOUT_MS;
}

// A reply is cut off when it still says it streams or thinks, or came back empty; one that
// failed, or whose time is up, is ended.
function isCutOff(message: MessageRecord, now: number): boolean {
  const unfinished = message.streaming || message.thinking || message.content.length === 0;
  return Boolean(unfinished && (message.isError || isStale(message, now)));
}

/**
 * Opening a session ends replies that were cut off, and follows the global settings. A session
 * with nothing to mend is left alone: a change re-rendered the chat just opened and wrote the
 * whole session again, however long, at every opening.
 */
export function repairSessionOnOpen(session: SessionRecord, now: number = Date.now()): void {
  const stored = useChatStore.getState().sessions.find((s) => s.id === session.id);
  if (!stored) return;
  const globalSettings = useAppConfig.getState().modelConfig;
  const cutOff = stored.messages.filter((message) => isCutOff(message, now));
  const followsGlobal =
    stored.mask.syncGlobalConfig && !shallow(stored.mask.modelConfig, globalSettings);
  if (cutOff.length === 0 && !followsGlobal) return;
  useChatStore.getState().updateTargetSession(session, (s) => {
    for (const message of cutOff) {
      message.streaming = false;
      message.thinking = false;
      if (message.content.length === 0) {
        message.isError = true;
        message.content = asJsonBlock({ error: true, message: 'empty response' });
      }
    }
    if (followsGlobal) {
      s.mask.modelConfig = { ...globalSettings };
      console.log('[Mask] syncing from global, name = ', s.mask.name);
    }
  });
}
