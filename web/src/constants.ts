// Names the page stores its data under. Stored data outlives releases: never rename these.

export enum StoreKey {
  Chat = 'chat-marlo-store',
  Config = 'app-config',
  Access = 'access-control',
  Mask = 'mask-store',
  Prompt = 'prompt-store',
  Sync = 'sync',
  SdList = 'sd-list',
  Plugin = 'chat-marlo-plugin',
  Update = 'chat-update',
}

export const STORE_VERSION: Record<StoreKey, number> = {
  [StoreKey.Chat]: 3.4,
  [StoreKey.Config]: 4.5,
  [StoreKey.Access]: 4,
  [StoreKey.Mask]: 3.1,
  [StoreKey.Prompt]: 3,
  [StoreKey.Sync]: 1.2,
  [StoreKey.SdList]: 1,
  [StoreKey.Plugin]: 1,
  [StoreKey.Update]: 1,
};

/** Where persisted stores and office files live in IndexedDB. */
export const KEYVAL_DATABASE = 'keyval-store';
export const KEYVAL_OBJECT_STORE = 'keyval';

export const BACKUP_DATABASE = 'kivoapi-chat-backup';
export const BACKUP_OBJECT_STORE = 'backups';
export const BACKUP_KEY = 'kivoapi-chat-backup';
export const BACKUP_MIRROR_KEY = 'kivoapi-chat-backup-mirror';

export const OFFICE_FILE_KEY_PREFIX = 'kivoapi-office-file:';

/** localStorage keys outside the persisted stores. */
export const UNFINISHED_INPUT_KEY_PREFIX = 'unfinished-input-';
export const LANG_KEY = 'lang';
export const BANNER_DISMISSED_KEY = 'bannerDismissed';
export const ZOOM_LEVEL_KEY = 'kivoapi-zoom-level-v2';
export const ZOOM_AUTO_KEY = 'kivoapi-zoom-auto-v2';

export const DEFAULT_INPUT_TEMPLATE = '{{input}}';

/** Timers that span several features, in milliseconds. */
export const ORPHAN_FILE_SYNC_DELAY_MS = 3000;
export const SESSION_FILE_DELETE_DELAY_MS = 6000;
export const DELETE_UNDO_TOAST_MS = 5000;

/** The program's name, as the window, exports and created files carry it. */
export const APP_NAME = 'KivoAPI Chat';
