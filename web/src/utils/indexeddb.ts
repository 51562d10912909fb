// One short-lived connection per operation: no connection stays open to block another
// window's upgrade, and each operation reports its own failure.

export interface ObjectStoreTarget {
  database: string;
  objectStore: string;
  /** Error text when another connection blocks the open. */
  blockedMessage: string;
  /** Console text when creating the object store during an upgrade fails. */
  upgradeFailedLog: string;
}

function openDatabase(target: ObjectStoreTarget): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(target.database);
    } catch (error) {
      reject(error);
      return;
    }
    request.onupgradeneeded = () => {
      try {
        const db = request.result;
        if (!db.objectStoreNames.contains(target.objectStore)) {
          db.createObjectStore(target.objectStore);
        }
      } catch (error) {
        console.error(target.upgradeFailedLog, error);
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error(target.blockedMessage));
  });
}

function transactionFailure(tx: IDBTransaction, fallback: string): Error {
  return tx.error ?? new Error(fallback);
}

/** Reads one value in a read-only transaction. */
export async function idbGet<T>(target: ObjectStoreTarget, key: string): Promise<T | undefined> {
  const db = await openDatabase(target);
  try {
    return await new Promise<T | undefined>((resolve, reject) => {
      const tx = db.transaction(target.objectStore, 'readonly');
      const request = tx.objectStore(target.objectStore).get(key);
      request.onsuccess = () => resolve(request.result as T | undefined);
      request.onerror = () => reject(request.error);
      tx.onabort = () => reject(transactionFailure(tx, 'transaction bị huỷ'));
      tx.onerror = () => reject(transactionFailure(tx, 'transaction lỗi'));
    });
  } finally {
    db.close();
  }
}

type WriteOperation = (store: IDBObjectStore) => IDBRequest;

/** Runs one write; done only when the transaction has completed. */
async function idbWrite(target: ObjectStoreTarget, operation: WriteOperation): Promise<void> {
  const db = await openDatabase(target);
  try {
    await new Promise<void>((resolve, reject) => {
      const tx = db.transaction(target.objectStore, 'readwrite');
      const request = operation(tx.objectStore(target.objectStore));
      request.onerror = () => reject(request.error);
      tx.oncomplete = () => resolve();
      tx.onabort = () => reject(transactionFailure(tx, 'transaction bị huỷ'));
      tx.onerror = () => reject(transactionFailure(tx, 'transaction lỗi'));
    });
  } finally {
    db.close();
  }
}

export function idbPut(target: ObjectStoreTarget, key: string, value: unknown): Promise<void> {
  return idbWrite(target, (store) => store.put(value, key));
}

export function idbDelete(target: ObjectStoreTarget, key: string): Promise<void> {
  return idbWrite(target, (store) => store.delete(key));
}

export function idbClear(target: ObjectStoreTarget): Promise<void> {
  return idbWrite(target, (store) => store.clear());
}

/** Puts and deletes several keys in one transaction: all of them are stored, or none. */
export function idbPutMany(
  target: ObjectStoreTarget,
  entries: readonly (readonly [string, unknown])[],
  removed: readonly string[] = [],
): Promise<void> {
  return idbWrite(target, (store) => {
    for (const key of removed) store.delete(key);
    let last: IDBRequest | undefined;
    for (const [key, value] of entries) last = store.put(value, key);
    // A transaction with no request still completes; any request stands for its errors, which
    // abort the whole transaction anyway.
    return last ?? store.count();
  });
}

/** Reads several values in one read-only transaction, in the order of the keys. */
export async function idbGetMany<T>(
  target: ObjectStoreTarget,
  keys: readonly string[],
): Promise<(T | undefined)[]> {
  if (keys.length === 0) return [];
  const db = await openDatabase(target);
  try {
    return await new Promise<(T | undefined)[]>((resolve, reject) => {
      const tx = db.transaction(target.objectStore, 'readonly');
      const store = tx.objectStore(target.objectStore);
      const values: (T | undefined)[] = new Array(keys.length);
      keys.forEach((key, index) => {
        const request = store.get(key);
        request.onsuccess = () => (values[index] = request.result as T | undefined);
        request.onerror = () => reject(request.error);
      });
      tx.oncomplete = () => resolve(values);
      tx.onabort = () => reject(transactionFailure(tx, 'transaction bị huỷ'));
      tx.onerror = () => reject(transactionFailure(tx, 'transaction lỗi'));
    });
  } finally {
    db.close();
  }
}
