/** A remote copy of the application state, kept under a name as one text. */
export interface SyncClient {
  /** The stored text; "" or undefined when there is no copy. Rejects when it cannot be read. */
  get(name: string): Promise<string | undefined>;
  /** Stores the text; resolves to whether the server accepted it (an error status is logged). */
  set(name: string, text: string): Promise<boolean>;
  /** Whether the server can be reached with these settings. Never rejects. */
  check(): Promise<boolean>;
}

/** The folder (WebDAV) and default backup name (Upstash) of the remote copy. */
export const REMOTE_FOLDER = 'marlo-web';
