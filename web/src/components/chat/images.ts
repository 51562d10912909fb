import { MAX_ATTACHED_IMAGES } from './ChatComposer';

export function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

/** Adds new images after the ones attached and keeps the first three. */
export function appendImages<T>(current: T[], added: T[]): T[] {
  return [...current, ...added].slice(0, MAX_ATTACHED_IMAGES);
}
