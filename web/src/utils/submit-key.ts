export type SubmitKey = 'Enter' | 'Ctrl + Enter' | 'Shift + Enter' | 'Alt + Enter' | 'Meta + Enter';

export interface KeyFacts {
  key: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  metaKey: boolean;
  isComposing?: boolean;
  keyCode?: number;
  timeStamp: number;
}

/** Whether the modifiers of an Enter press match the chosen send key. */
export function matchesSubmitKey(event: KeyFacts, submitKey: SubmitKey): boolean {
  if (event.key !== 'Enter') return false;
  const { ctrlKey: c, shiftKey: s, altKey: a, metaKey: m } = event;
  switch (submitKey) {
    case 'Enter':
      return !c && !s && !a && !m;
    case 'Ctrl + Enter':
      return c;
    case 'Shift + Enter':
      return s;
    case 'Alt + Enter':
      return a;
    case 'Meta + Enter':
      return m;
  }
}

// WebKit fires compositionend before the keydown of the Enter that committed the text, and
// that keydown no longer says it is composing. Anything that close to the end still belongs
// to the composition.
export const COMPOSITION_TAIL_MS = 80;

/**
 * Tracks input-method composition of one text field so that the Enter which finishes a
 * Vietnamese, Chinese or Japanese word never counts as a send.
 */
export class CompositionGuard {
  private composing = false;
  private endedAt: number | null = null;

  start(): void {
    this.composing = true;
    this.endedAt = null;
  }

  end(timeStamp: number): void {
    this.composing = false;
    this.endedAt = timeStamp;
  }

  /** True when the key press is part of a composition; consumes the composition's tail. */
  isComposing(event: KeyFacts): boolean {
    if (this.composing || event.isComposing || event.keyCode === 229) return true;
    const endedAt = this.endedAt;
    this.endedAt = null;
    return endedAt !== null && event.timeStamp - endedAt <= COMPOSITION_TAIL_MS;
  }
}
