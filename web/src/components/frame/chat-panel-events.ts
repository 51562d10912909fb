export const TOGGLE_CHAT_PANEL_EVENT = 'kivoapi:toggle-chat-panel';
export const OPEN_CHAT_PANEL_EVENT = 'kivoapi:open-chat-panel';

export function openChatPanel(): void {
  window.dispatchEvent(new Event(OPEN_CHAT_PANEL_EVENT));
}
