import { getClientConfig } from '../utils/client-config';
import type { RequestMessage } from './api';
import { serviceOrigin, SHAREGPT_API_URL, SHAREGPT_LINK_ORIGIN } from './provider-paths';

/** Publishes a conversation to ShareGPT; resolves to the share link, or nothing. */
export async function shareToShareGPT(
  messages: RequestMessage[],
  avatarUrl: string | null = null,
): Promise<string | undefined> {
  const items = messages.map((message) => ({
    from: message.role === 'user' ? 'human' : 'gpt',
    value: message.content,
  }));
  items.push({ from: 'human', value: 'Share from [KivoAPI]: ' + serviceOrigin() });

  const body = { avatarUrl, items };
  console.log('[Share]', body);
  const url = getClientConfig().isApp ? SHAREGPT_API_URL : '/sharegpt';
  const response = await fetch(url, {
    body: JSON.stringify(body),
    headers: { 'Content-Type': 'application/json' },
    method: 'POST',
  });
  const answer = (await response.json()) as { id?: string };
  console.log('[Share]', answer);
  return answer.id ? `${SHAREGPT_LINK_ORIGIN}/${answer.id}` : undefined;
}
