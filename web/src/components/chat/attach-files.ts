// The "Attach file" flow: documents are uploaded to the service for the conversation, images
// join the pictures of the message, and anything else is refused with a word to the user.
import { uploadFailureText, type FileUsageFigures } from '../../kivoapi/files';
import { fileMimeType, formatBytes, isDocumentType, isImageType } from '../../kivoapi/mime-types';
import Locale from '../../locales';
import type { AttachmentRef } from '../../store';

export const OVER_QUOTA_TOAST_MS = 6000;

export interface AttachServices {
  /** Uploads one document bound to the topic; throws when the service refuses it. */
  upload(file: File, topicId: string): Promise<AttachmentRef>;
  /** The picture as a data URL small enough to send. */
  imageUrl(file: File): Promise<string>;
  quota(): Promise<FileUsageFigures | undefined>;
  toast(text: string, durationMs?: number): void;
  /** The file being worked on now, or undefined once the selection is done. */
  progress?(filename: string | undefined): void;
}

export interface AttachedSelection {
  images: string[];
  imageFiles: File[];
  attachments: AttachmentRef[];
}

/**
 * Takes the chosen files one after another. Answers what to add to the message, or nothing
 * when a file failed: a selection is attached whole or not at all.
 */
export async function attachSelection(
  files: File[],
  topicId: string,
  services: AttachServices,
): Promise<AttachedSelection | undefined> {
  const texts = Locale.KivoAPI.Files;
  const chosen: AttachedSelection = { images: [], imageFiles: [], attachments: [] };
  try {
    for (const file of files) {
      const type = fileMimeType(file);
      services.progress?.(file.name);
      if (isImageType(type)) {
        chosen.images.push(await services.imageUrl(file));
        chosen.imageFiles.push(file);
      } else if (isDocumentType(type)) {
        chosen.attachments.push(await services.upload(file, topicId));
      } else {
        services.toast(texts.Unsupported(file.name));
      }
    }
  } catch (error) {
    console.error('[KivoAPI] upload file failed', error);
    services.toast(texts.UploadFailed(uploadFailureText(error)));
    return undefined;
  } finally {
    services.progress?.(undefined);
  }

  const documents = chosen.attachments.length;
  services.toast(
    documents > 0 ? texts.AttachedFiles(documents) : texts.AttachedImages(chosen.images.length),
  );
  if (documents > 0) {
    const usage = await services.quota();
    if (usage?.overQuota) {
      services.toast(
        texts.OverQuota(formatBytes(usage.usedBytes), formatBytes(usage.maxBytes)),
        OVER_QUOTA_TOAST_MS,
      );
    }
  }
  return chosen;
}
