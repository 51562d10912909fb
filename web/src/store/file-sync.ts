// The service's file operations with the account of the access store: what the chat store asks
// of the service when sessions go or documents are made, and what the screens call.
import { requestHeaders } from '../client/headers';
import { serviceApiBase } from '../client/provider-paths';
import {
  bindFilesToTopic,
  deleteFile,
  fileServiceBase,
  listFiles,
  type FileServiceAccess,
} from '../kivoapi/files';
import { useAccessStore } from './access';
import type { ChatEffects } from './chat-effects';
import { requestContext } from './request-context';

/** The files API's address and the account's authorization, as they are now. */
export function fileServiceAccess(): FileServiceAccess {
  const headers = requestHeaders(requestContext(), true);
  return {
    baseUrl: fileServiceBase(useAccessStore.getState().kivoapiUrl, serviceApiBase()),
    authorization: headers['Authorization'] ?? '',
  };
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
