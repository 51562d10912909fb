import { backupFileName } from '../../store/sync';
import { appStateStores, getLocalAppState } from '../../utils/sync';
import { saveTextFile } from '../markdown/save-file';

/**
 * The conversations, settings, masks and prompts as the backup file the import reads back,
 * saved before a reset wipes them. A store whose state cannot be copied is written as an empty
 * part rather than losing the others.
 */
export function allDataText(stores = appStateStores()): string {
  try {
    return JSON.stringify(getLocalAppState(stores));
  } catch (error) {
    console.error('[Chat] export of the whole state failed, saving store by store', error);
    const parts: Record<string, unknown> = {};
    for (const [key, store] of Object.entries(stores)) {
      try {
        parts[key] = JSON.parse(JSON.stringify(store.getState()));
      } catch {
        parts[key] = {};
      }
    }
    return JSON.stringify(parts);
  }
}

export async function exportAllData(): Promise<void> {
  await saveTextFile(backupFileName(), allDataText());
}
