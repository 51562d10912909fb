import { useAppConfig, useChatStore } from '../../store';
import { saveTextFile } from '../markdown/save-file';

/** Saves the conversations and settings as a JSON file before a reset wipes them. */
export async function exportAllData(): Promise<void> {
  const { sessions, currentSessionIndex, lastInput } = useChatStore.getState();
  const config = JSON.parse(JSON.stringify(useAppConfig.getState()));
  const data = { chat: { sessions, currentSessionIndex, lastInput }, config };
  const stamp = new Date().toISOString().slice(0, 19).replace(/[:T]/g, '-');
  await saveTextFile(`Backup-${stamp}.json`, JSON.stringify(data));
}
