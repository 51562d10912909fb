// The first stage of sending: deciding whether the input is an image request, which then takes
// the place of the chat message.
import { dataUrlToFile } from '../kivoapi/image-edit';
import { detectImageIntent } from '../kivoapi/image-intent';
import { isImageModel, resolveImageModel } from '../kivoapi/image-models';
import { useChatStore } from './chat';
import type { AttachmentRef, MessageRecord, SessionRecord } from './chat-records';
import { useAppConfig } from './config';
import { editImage, generateImage } from './image-requests';

export interface UserInput {
  content: string;
  attachImages: string[];
  isMcpResponse?: boolean;
  attachments: AttachmentRef[];
  imageFiles?: File[];
  forceImage?: boolean;
}

const IMAGE_COMMAND = /^\/image\s+(\S[\s\S]*)$/i;

/** The newest picture of the messages: from the newest message, within it from the last part. */
export function lastConversationImage(messages: readonly MessageRecord[]): string | undefined {
  for (let i = messages.length - 1; i >= 0; i--) {
    const content = messages[i].content;
    if (!Array.isArray(content)) continue;
    for (let j = content.length - 1; j >= 0; j--) {
      const part = content[j];
      if (part.type === 'image_url' && part.image_url?.url) return part.image_url.url;
    }
  }
  return undefined;
}

/** The newest picture when it can be edited: only pictures kept in the conversation can. */
export function editableLastImage(session: SessionRecord): string | undefined {
  const url = lastConversationImage(session.messages);
  return url?.startsWith('data:image/') ? url : undefined;
}

function imageConfig(session: SessionRecord) {
  return resolveImageModel(session.mask.modelConfig, useAppConfig.getState().imageModels);
}

/** Handles the input as an image request and resolves true once it has ended; false leaves it. */
export async function routeImageRequest(input: UserInput): Promise<boolean> {
  if (input.isMcpResponse) return false;
  const session = useChatStore.getState().currentSession();
  const text = input.content;
  const files = (input.imageFiles ?? []).filter(Boolean);

  const command = IMAGE_COMMAND.exec(text.trim());
  if (command) {
    const prompt = command[1].trim();
    if (files.length > 0) await editImage(prompt, imageConfig(session), files, input.attachImages);
    else await generateImage(prompt, imageConfig(session));
    return true;
  }
  if (text.trim() === '') return false;
  // Documents are for the chat model to read, and no image request can carry them: pictures
  // that come with documents go to the model with them rather than being edited without them.
  if (input.attachments.length > 0) return false;

  if (files.length > 0) {
    await editImage(text, imageConfig(session), files, input.attachImages);
    return true;
  }
  const previous = editableLastImage(session);
  if (previous && detectImageIntent(text, false, true) === 'edit') {
    const file = dataUrlToFile(previous, 'image.png');
    if (file) {
      await editImage(text, imageConfig(session), [file], [previous]);
      return true;
    }
  }
  if (input.forceImage || detectImageIntent(text, false) === 'create') {
    await generateImage(text, imageConfig(session));
    return true;
  }
  if (isImageModel(session.mask.modelConfig.model)) {
    await generateImage(text, session.mask.modelConfig);
    return true;
  }
  return false;
}
