import {
  NON_VISION_MODEL_PATTERNS,
  STANDARD_TIMEOUT_MS,
  THINKING_TIMEOUT_MS,
  VISION_MODEL_PATTERNS,
} from './models';

/** Whether a model may be sent images; `visionModels` lists more of them, comma-separated. */
export function isVisionCapable(model: string, visionModels: string): boolean {
  const listed = visionModels
    .split(',')
    .map((name) => name.trim())
    .filter(Boolean);
  if (listed.includes(model)) return true;
  return (
    !NON_VISION_MODEL_PATTERNS.some((p) => p.test(model)) &&
    VISION_MODEL_PATTERNS.some((p) => p.test(model))
  );
}

/** Reasoning and image models answer slowly and get a longer time limit. */
export function timeoutForModel(model: string): number {
  const name = model.toLowerCase();
  const slow =
    ['dall-e', 'dalle', 'o1', 'o3'].some((prefix) => name.startsWith(prefix)) ||
    name.includes('deepseek-r') ||
    name.includes('-thinking');
  return slow ? THINKING_TIMEOUT_MS : STANDARD_TIMEOUT_MS;
}
