import { OFFICE_FILE_KEY_PREFIX } from '../constants';
import { idbGet, idbPut } from '../utils/indexeddb';
import { KEYVAL_TARGET } from '../utils/keyval-target';

/** A document the office tool created, kept on this computer only. */
export interface OfficeFileRecord {
  filename: string;
  mimeType: string;
  size: number;
  dataUrl: string;
  previewText?: string;
}

const memory = new Map<string, OfficeFileRecord>();

function newOfficeFileId(): string {
  const random = Math.random().toString(36).slice(2, 8).padEnd(6, '0');
  return `of-${Date.now().toString(36)}-${random}`;
}

/** Keeps a record and returns its id; a storage failure leaves it in memory only. */
export async function storeOfficeFile(record: OfficeFileRecord): Promise<string> {
  const id = newOfficeFileId();
  memory.set(id, record);
  try {
    await idbPut(KEYVAL_TARGET, OFFICE_FILE_KEY_PREFIX + id, record);
  } catch (error) {
    console.error('[KivoAPI] persist office file failed', error);
  }
  return id;
}

export async function readOfficeFile(id: string): Promise<OfficeFileRecord | undefined> {
  const cached = memory.get(id);
  if (cached) return cached;
  try {
    const record = await idbGet<OfficeFileRecord>(KEYVAL_TARGET, OFFICE_FILE_KEY_PREFIX + id);
    if (record) memory.set(id, record);
    return record;
  } catch (error) {
    console.error('[KivoAPI] read office file failed', error);
    return undefined;
  }
}

export async function readOfficePreview(id: string): Promise<string | undefined> {
  return (await readOfficeFile(id))?.previewText;
}
