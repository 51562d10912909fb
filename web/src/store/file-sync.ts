// The service's file operations with the account of the access store: what the chat store asks
// of the service when sessions go or documents are made, and what the screens call.
import { bindFilesToTopic, deleteFile, listFiles, type FileServiceAccess } from '../kivoapi/files';
import type { ChatEffects } from './chat-effects';
import { fileServiceTarget } from '../kivoapi/image-edit';
import { requestContext } from './request-context';

/** The files API's address and the account's authorization, as they are now. */
export function fileServiceAccess(): FileServiceAccess {
  // The account's own token, whatever provider the open session talks to: the files live on
  // the service, and another provider's key must never travel there.
  return fileServiceTarget(requestContext().access);
}

/** The chat store's file effects, carried out on the service. */
export const serviceFileEffects: Pick<
  ChatEffects,
  'deleteFiles' | 'listServiceFiles' | 'attachFileToTopic'
> = {
  async deleteFiles(fileIds) {
    const access = fileServiceAccess();
    const results = await Promise.all(
      [...new Set(fileIds.filter((id) => id.trim() !== ''))].map((id) => deleteFile(access, id)),
    );
    return results.filter((result) => result.ok).map((result) => result.fileId);
  },
  async listServiceFiles() {
    return (await listFiles(fileServiceAccess()))?.files;
  },
  attachFileToTopic(fileId, topicId) {
    return bindFilesToTopic(fileServiceAccess(), [fileId], topicId);
  },
};
