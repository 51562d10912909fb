// Shape of the object the desktop host injects before the page's scripts run.

export interface HostConfig {
  /** The service's web site, e.g. "https://kivoapi.com". */
  serviceOrigin: string;
  /** serviceOrigin + "/v1". */
  serviceApiBase: string;
  version: string;
  /** "linux", "windows" or "macos". */
  platform: string;
  /** Processor architecture, e.g. "x86_64". */
  arch: string;
}

export interface SaveDialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: SaveDialogFilter[];
}

export interface HostHttpRequest {
  url: string;
  method?: string;
  headers?: Record<string, string>;
  /** Text body. */
  body?: string;
  /** Seconds; absent means no limit beyond connecting. */
  timeout?: number;
  /** Only "text" is offered: the page parses JSON itself. */
  responseType?: 'text';
}

export interface HostHttpResponse {
  status: number;
  headers: Record<string, string>;
  data: string;
  url: string;
}

export interface PreviewWindowOptions {
  /** The page shown, as written by the model. */
  html: string;
  /** The window's title until the page names itself. */
  title?: string;
}

export type Unlisten = () => void;

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export interface HostBridge {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): Promise<Unlisten>;
  dialog: { save(options?: SaveDialogOptions): Promise<string | null> };
  fs: {
    writeTextFile(path: string, text: string): Promise<void>;
    writeBinaryFile(path: string, bytes: Uint8Array | number[]): Promise<void>;
    readBinaryFile(path: string): Promise<Uint8Array>;
  };
  http: { request(options: HostHttpRequest): Promise<HostHttpResponse> };
  clipboard: { writeText(text: string): Promise<void> };
  /** Previews in windows of their own, each with its own web process; answers the window's id. */
  preview: {
    open(options: PreviewWindowOptions): Promise<number>;
    close(id: number): Promise<boolean>;
  };
  config: HostConfig;
}

declare global {
  interface Window {
    __KIVOAPI_HOST__?: HostBridge;
  }
}
