// The content of a message as requests carry it. Stored messages use the same shapes, so a
// message record can be sent without conversion.

export type MessageRole = 'system' | 'user' | 'assistant';

export type ContentPart =
  | { type: 'text'; text: string }
  | { type: 'image_url'; image_url: { url: string } }
  | { type: 'input_file'; file_id: string; filename: string; mime_type: string };

/** The text of a message: its string content or its first text part. */
export function messageText(message: { content: string | ContentPart[] }): string {
  if (typeof message.content === 'string') return message.content;
  if (!Array.isArray(message.content)) return '';
  for (const part of message.content) {
    if (part?.type === 'text') return part.text;
  }
  return '';
}
