// The only module that touches the desktop host's bridge. Everything else asks
// here whether it runs inside the host and goes through these functions.
import type {
  HostBridge,
  HostConfig,
  HostEvent,
  HostHttpRequest,
  HostHttpResponse,
  PreviewWindowOptions,
  SaveDialogOptions,
  Unlisten,
} from './types';

export type {
  HostConfig,
  HostEvent,
  HostHttpRequest,
  HostHttpResponse,
  PreviewWindowOptions,
  SaveDialogOptions,
  Unlisten,
};

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__KIVOAPI_HOST__;
}

function requireBridge(): HostBridge {
  const host = bridge();
  if (!host) throw new Error('KivoAPI desktop host is not available');
  return host;
}

/** True when the page runs inside the desktop program. */
export function isDesktopApp(): boolean {
  return bridge() !== undefined;
}

const browserConfig: HostConfig = {
  serviceOrigin: 'https://kivoapi.com',
  serviceApiBase: 'https://kivoapi.com/v1',
  version: '2.16.11',
  platform: 'web',
  arch: 'unknown',
};

/**
 * Whether the program loaded this page again because the page's process ended by itself;
 * the host marks such a load before the page's scripts run.
 */
export function pageWasRestarted(): boolean {
  return (window as { __KIVOAPI_PAGE_RESTARTED__?: unknown }).__KIVOAPI_PAGE_RESTARTED__ === true;
}

/** The host's configuration, or the built-in defaults in a plain browser. */
export function hostConfig(): HostConfig {
  return bridge()?.config ?? browserConfig;
}

/** Calls a host command; rejects with an Error whose message is the host's error text. */
export async function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  return requireBridge().invoke<T>(command, args);
}

export async function listen<T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
): Promise<Unlisten> {
  return requireBridge().listen<T>(event, handler);
}

export async function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return requireBridge().dialog.save(options);
}

export async function writeTextFile(path: string, text: string): Promise<void> {
  return requireBridge().fs.writeTextFile(path, text);
}

export async function writeBinaryFile(path: string, bytes: Uint8Array): Promise<void> {
  return requireBridge().fs.writeBinaryFile(path, bytes);
}

export async function readBinaryFile(path: string): Promise<Uint8Array> {
  return requireBridge().fs.readBinaryFile(path);
}

export async function httpRequest(options: HostHttpRequest): Promise<HostHttpResponse> {
  return requireBridge().http.request(options);
}

/** Copies text through the host when inside it, else through the browser's clipboard. */
export async function copyText(text: string): Promise<void> {
  const host = bridge();
  if (host) return host.clipboard.writeText(text);
  await navigator.clipboard.writeText(text);
}

/** Shows model-written HTML in a host window of its own; answers the window's id. */
export async function openPreviewWindow(options: PreviewWindowOptions): Promise<number> {
  return requireBridge().preview.open(options);
}

/** Closes a preview window and ends whatever its page was running. */
export async function closePreviewWindow(id: number): Promise<void> {
  await requireBridge().preview.close(id);
}

/** Calls `handler` with the id of each preview window that goes, also when the user closes it. */
export async function onPreviewWindowClosed(handler: (id: number) => void): Promise<Unlisten> {
  return listen<{ id: number }>('preview-closed', (event) => handler(event.payload.id));
}

/** Names the program's window (the task list and the window switcher show it). */
export async function setWindowTitle(title: string): Promise<void> {
  await invoke('set_window_title', { title });
}

export interface DesktopNotice {
  title: string;
  body: string;
  /** The chat the notice is about; a click on the notice hands it back. */
  sessionId?: string;
}

/** Shows a notification of the desktop; rejects when the desktop could not show it. */
export async function showDesktopNotice(notice: DesktopNotice): Promise<void> {
  await invoke('notify', { ...notice });
}

/** Calls `handler` with the chat of each notice the user clicks (the window is already shown). */
export async function onDesktopNoticeClicked(
  handler: (sessionId: string) => void,
): Promise<Unlisten> {
  return listen<{ sessionId?: string }>('notification-clicked', (event) =>
    handler(event.payload.sessionId ?? ''),
  );
}
