// Asking the service for new pictures from a prompt.
import { hostFetch } from '../client/host-fetch';
import {
  clampImageCount,
  failedAnswerText,
  ImageRequestError,
  readImageAnswer,
  type ImageAnswer,
} from './image-answer';

export interface ImageGenerationParams {
  model: string;
  prompt: string;
  n?: number;
  size?: string;
  quality?: string;
  format?: string;
}

export const GENERATION_FAILED_PREFIX = 'Tạo ảnh thất bại: ';

/** Posts a generation to `url` with `headers` (the service's JSON headers with the token). */
export async function requestImageGenerations(
  url: string,
  headers: Record<string, string>,
  params: ImageGenerationParams,
  onTokenRefused?: () => void,
): Promise<ImageAnswer> {
  const format = params.format || 'png';
  const body = {
    model: params.model,
    prompt: params.prompt,
    n: clampImageCount(params.n ?? 1),
    size: params.size || '1024x1024',
    quality: params.quality || 'low',
    output_format: format,
  };
  console.log('[Request] kivoapi image payload: ', body);
  const response = await hostFetch(url, {
    method: 'POST',
    headers,
    body: JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) {
    if (response.status === 401) onTokenRefused?.();
    throw new ImageRequestError(
      failedAnswerText(GENERATION_FAILED_PREFIX, response.status, text),
      response.status,
    );
  }
  return readImageAnswer(text, format);
}
