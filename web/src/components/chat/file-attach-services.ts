import { compressImage, MAX_ATTACHED_IMAGE_URL_LENGTH } from '../../client/image-compress';
import { fileUsage, uploadFile } from '../../kivoapi/files';
import { fileServiceAccess } from '../../store/file-sync';
import { showToast } from '../ui/toast-store';
import type { AttachServices } from './attach-files';

/** The attach flow's work done for real: the service's files API, pictures, toasts. */
export function fileAttachServices(): AttachServices {
  return {
    upload: (file, topicId) => uploadFile(fileServiceAccess(), file, topicId),
    // Pictures chosen with the documents may be larger than pasted ones.
    imageUrl: (file) => compressImage(file, MAX_ATTACHED_IMAGE_URL_LENGTH),
    quota: () => fileUsage(fileServiceAccess()),
    toast: (text, durationMs) => void showToast(text, undefined, durationMs),
  };
}
