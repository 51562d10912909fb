// How the draft steers the chat screen's image controls: image mode, the editing badge and
// whether a send is an image request.
import { detectImageIntent } from '../../kivoapi/image-intent';
import type { SessionRecord } from '../../store';
import { editableLastImage } from '../../store/image-routing';

/** Image mode after the draft changed to `text`; unchanged unless the words decide. */
export function imageModeAfterTyping(
  on: boolean,
  text: string,
  editFilesPending: boolean,
): boolean {
  if (editFilesPending) return on;
  if (text.trim() === '') return false;
  return on || detectImageIntent(text, false) === 'create';
}

/** The picture the draft will edit, shown above the input; nothing when it will not edit one. */
export function pictureBeingEdited(
  session: SessionRecord,
  draft: string,
  editFilesPending: boolean,
): string | undefined {
  if (editFilesPending || draft.trim() === '') return undefined;
  const previous = editableLastImage(session);
  if (!previous) return undefined;
  return detectImageIntent(draft, false, true) === 'edit' ? previous : undefined;
}

/** Whether the send is an image request: image mode, or words that ask for a picture. */
export function sendsImageRequest(
  session: SessionRecord,
  text: string,
  imageMode: boolean,
  editFilesPending: boolean,
): boolean {
  if (imageMode) return true;
  return (
    detectImageIntent(text, editFilesPending, Boolean(editableLastImage(session))) !== undefined
  );
}
