// The chat's image requests: each appends the user's message and a reply that becomes the
// pictures, or an error the user can read.
import { clientForProvider } from '../client/api';
import { compressImage, MAX_ATTACHED_IMAGE_URL_LENGTH } from '../client/image-compress';
import { asJsonBlock } from '../client/json-block';
import type { ImageAnswer } from '../kivoapi/image-answer';
import { ImageRequestError } from '../kivoapi/image-answer';
import { dataUrlToFile, editImageRequest, fileServiceTarget } from '../kivoapi/image-edit';
import type { ImageGenerationParams } from '../kivoapi/image-generation';
import { useAccessStore } from './access';
import { refreshBalanceAfterAnswer } from './balance-refresh';
import { useChatStore } from './chat';
import {
  createMessage,
  type ContentPart,
  type MessageRecord,
  type SessionRecord,
} from './chat-records';
import type { ModelConfig } from './model-config';
import type { ReplyFailure } from './reply-failure';
import { serviceAddress } from './reply-outcome';
import { requestContext } from './request-context';

type ImageModelConfig = ModelConfig;

interface ImageCapableClient {
  imageGenerations(params: ImageGenerationParams): Promise<ImageAnswer>;
}

function canGenerate(client: object): client is ImageCapableClient {
  return typeof (client as Partial<ImageCapableClient>).imageGenerations === 'function';
}

// The service's own prefixes: the card states the failure itself, in the interface language.
const FAILURE_PREFIXES = ['Tạo ảnh thất bại: ', 'Sửa ảnh thất bại: ', 'Sua anh that bai: '];
// The host's words for a request that never reached the service ("khong gui duoc …").
const NOT_SENT = /^khong [a-z ]+ duoc\b/i;
const HOST_TRANSPORT_FAILURE = 599;
const NO_RESULT = 'Không nhận được ảnh kết quả.';

function serviceWords(message: string): string {
  const prefix = FAILURE_PREFIXES.find((p) => message.startsWith(p));
  return prefix ? message.slice(prefix.length) : message;
}

/** What the error card says about a failed image request. */
export function imageFailure(error: unknown): ReplyFailure {
  const message = error instanceof Error ? error.message : String(error);
  const status = error instanceof ImageRequestError ? error.status : undefined;
  if (status === 401) return { kind: 'refused', status };
  if (status === HOST_TRANSPORT_FAILURE || NOT_SENT.test(message)) {
    return { kind: 'unreachable', address: serviceAddress() };
  }
  if (message === NO_RESULT) return { kind: 'empty' };
  if (status === 429) return { kind: 'rateLimited', status, message: serviceWords(message) };
  return {
    kind: 'service',
    ...(status !== undefined && { status }),
    ...(message && { message: serviceWords(message) }),
  };
}

/**
 * A picture as kept in the conversation. Data URLs longer than the file dialog's limit are
 * stored as JPEG within it: every picture is also in the backup copy of all sessions, which
 * must not grow by megabytes per picture. Pictures at the service's URLs stay links.
 */
export async function keptImageUrl(url: string): Promise<string> {
  if (!url.startsWith('data:') || url.length <= MAX_ATTACHED_IMAGE_URL_LENGTH) return url;
  const file = dataUrlToFile(url);
  if (!file) return url;
  try {
    return await compressImage(file, MAX_ATTACHED_IMAGE_URL_LENGTH);
  } catch (error) {
    console.error('[Chat] image kept as received', error);
    return url;
  }
}

const imagePart = (url: string): ContentPart => ({ type: 'image_url', image_url: { url } });

function startExchange(
  session: SessionRecord,
  userContent: MessageRecord['content'],
  model: string,
) {
  const userMessage = createMessage({ role: 'user', content: userContent });
  const reply = createMessage({
    role: 'assistant',
    content: '',
    streaming: true,
    thinking: true,
    model,
  });
  useChatStore.getState().updateTargetSession(session, (s) => {
    s.messages = s.messages.concat([userMessage, reply]);
  });
  return reply;
}

async function finishWithImages(session: SessionRecord, reply: MessageRecord, urls: string[]) {
  const kept = await Promise.all(urls.map(keptImageUrl));
  reply.content = kept.map(imagePart);
  reply.streaming = false;
  reply.thinking = false;
  delete reply.failure;
  reply.date = new Date().toLocaleString();
  useChatStore.getState().onNewMessage(reply, session);
  // Pictures are paid for like answers: the balance shown has moved.
  refreshBalanceAfterAnswer();
}

function finishWithError(
  session: SessionRecord,
  reply: MessageRecord,
  error: unknown,
  fallback: string,
) {
  const message = (error instanceof Error && error.message) || fallback;
  reply.content = asJsonBlock({ error: true, message });
  reply.isError = true;
  reply.streaming = false;
  reply.thinking = false;
  reply.failure = imageFailure(error instanceof Error ? error : new Error(message));
  if (reply.failure.kind === 'refused') useAccessStore.getState().markTokenRefused();
  useChatStore.getState().updateTargetSession(session, () => {});
}

/** Generates pictures from the prompt into the current session. */
export async function generateImage(prompt: string, config: ImageModelConfig): Promise<void> {
  const session = useChatStore.getState().currentSession();
  const reply = startExchange(session, prompt, config.model);
  try {
    const client = clientForProvider(config.providerName, requestContext({ session })).llm;
    if (!canGenerate(client)) throw new Error('Image generation is not supported');
    const answer = await client.imageGenerations({
      model: config.model,
      prompt,
      n: config.imageCount,
      size: config.imageSize,
      quality: config.imageQuality,
      format: config.imageFormat,
    });
    await finishWithImages(session, reply, answer.images);
  } catch (error) {
    console.error('[Chat] image generation failed', error);
    finishWithError(session, reply, error, 'Image generation failed');
  }
}

/** Edits `files` as the prompt says; `shownImages` are the pictures the user message shows. */
export async function editImage(
  prompt: string,
  config: ImageModelConfig,
  files: File[],
  shownImages: string[],
): Promise<void> {
  const session = useChatStore.getState().currentSession();
  const parts: ContentPart[] = [
    ...shownImages.map(imagePart),
    ...(prompt ? [{ type: 'text' as const, text: prompt }] : []),
  ];
  const reply = startExchange(session, parts.length > 0 ? parts : prompt, config.model);
  try {
    const edited = await editImageRequest(
      {
        files,
        prompt,
        model: config.model,
        n: config.imageCount,
        size: 'auto',
        quality: config.imageQuality,
        format: config.imageFormat,
      },
      fileServiceTarget(requestContext({ session }).access),
    );
    if (edited.length === 0) throw new Error(NO_RESULT);
    await finishWithImages(
      session,
      reply,
      edited.map((image) => image.url),
    );
  } catch (error) {
    console.error('[Chat] image edit failed', error);
    finishWithError(session, reply, error, 'Image edit failed');
  }
}
