import { createMessage, type MessageRecord, type SessionRecord } from '../../store';

export const PREVIEW_ID_LOADING = 'preview-loading';
export const PREVIEW_ID_INPUT = 'preview-input';

export interface DisplayList {
  entries: MessageRecord[];
  contextCount: number;
}

/** Context prompts, the messages, then the bubbles that preview a send. */
export function buildDisplayList(
  session: SessionRecord,
  options: { loading: boolean; input: string; previewBubble: boolean },
): DisplayList {
  const context = session.mask.hideContext ? [] : session.mask.context;
  const entries = [...context, ...session.messages];
  if (options.loading) {
    entries.push(
      createMessage({ id: PREVIEW_ID_LOADING, role: 'assistant', content: '……', date: '' }),
    );
  }
  if (options.input.length > 0 && options.previewBubble) {
    entries.push(
      createMessage({ id: PREVIEW_ID_INPUT, role: 'user', content: options.input, date: '' }),
    );
  }
  return { entries, contextCount: context.length };
}

export function isPreview(message: MessageRecord): boolean {
  return message.id === PREVIEW_ID_LOADING || message.id === PREVIEW_ID_INPUT;
}
