// The first stage of sending: deciding whether the input is an image request. The image
// feature installs its router here; without one every input is sent as a chat message.
import type { AttachmentRef } from './chat-records';

export interface UserInput {
  content: string;
  attachImages: string[];
  isMcpResponse?: boolean;
  attachments: AttachmentRef[];
  imageFiles?: File[];
  forceImage?: boolean;
}

/** Handles the input as an image request and resolves true, or resolves false to leave it. */
export type ImageRouter = (input: UserInput) => Promise<boolean>;

let router: ImageRouter = async () => false;

export function setImageRouter(next: ImageRouter): void {
  router = next;
}

export function routeImageRequest(input: UserInput): Promise<boolean> {
  return router(input);
}
