import { KEYVAL_DATABASE, KEYVAL_OBJECT_STORE } from '../constants';
import type { ObjectStoreTarget } from './indexeddb';

/** The page's key-value database: the persisted stores and the office tool's documents. */
export const KEYVAL_TARGET: ObjectStoreTarget = {
  database: KEYVAL_DATABASE,
  objectStore: KEYVAL_OBJECT_STORE,
  blockedMessage: "IndexedDB 'keyval-store' bị khoá bởi tab/phiên khác",
  upgradeFailedLog: '[KivoAPI] indexedDB upgrade failed',
};
