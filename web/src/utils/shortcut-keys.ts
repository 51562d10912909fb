// Keys that the page answers to anywhere. A key pressed while an input method composes a word
// (Vietnamese telex, for one) belongs to that word and is never a shortcut.

export type KeyPress = Pick<
  KeyboardEvent,
  'key' | 'code' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey' | 'isComposing' | 'keyCode'
>;

export function isComposing(e: KeyPress): boolean {
  return e.isComposing || e.keyCode === 229;
}

export type AppShortcut = 'new-chat' | 'search' | 'settings' | 'shortcut-sheet';

/** The application's own shortcuts, which work on every screen. */
export function appShortcutFor(e: KeyPress): AppShortcut | undefined {
  if (isComposing(e) || !(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return undefined;
  const key = e.key.toLowerCase();
  if (key === 'n') return 'new-chat';
  if (key === 'k' || key === 'f') return 'search';
  if (e.key === ',' || e.code === 'Comma') return 'settings';
  if (e.key === '/' || e.code === 'Slash') return 'shortcut-sheet';
  return undefined;
}

export type ChatShortcut =
  'new-session' | 'focus-input' | 'copy-last-code' | 'copy-last-reply' | 'toggle-context' | 'stop';

export interface ChatScreenState {
  inputEmpty: boolean;
  replying: boolean;
  /** A dialog takes Escape for itself. */
  dialogOpen: boolean;
}

/** Shortcuts of the chat screen. */
export function chatShortcutFor(e: KeyPress, state: ChatScreenState): ChatShortcut | undefined {
  if (isComposing(e)) return undefined;
  const mod = e.ctrlKey || e.metaKey;
  const key = e.key.toLowerCase();
  if (mod && e.shiftKey && key === 'o') return 'new-session';
  if (e.shiftKey && e.key === 'Escape') return 'focus-input';
  if (mod && e.shiftKey && (e.key === ';' || e.key === ':' || e.code === 'Semicolon')) {
    return 'copy-last-code';
  }
  if (mod && e.shiftKey && key === 'c') return 'copy-last-reply';
  if (mod && e.shiftKey && e.key === 'Backspace') return 'toggle-context';
  const plainEscape = e.key === 'Escape' && !mod && !e.shiftKey && !e.altKey;
  if (plainEscape && state.inputEmpty && state.replying && !state.dialogOpen) return 'stop';
  return undefined;
}
