import { useState } from 'react';
import Locale, { getISOLang } from '../../locales';
import { useChatStore } from '../../store';
import { useMaskStore } from '../../store/mask';
import { usePromptStore } from '../../store/prompt';
import { useSyncStore } from '../../store/sync';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import { List, ListRow } from './ListRow';
import { SyncConfigModal } from './SyncConfigModal';

function CloudStateRow() {
  const sync = useSyncStore();
  const [configOpen, setConfigOpen] = useState(false);
  const [syncing, setSyncing] = useState(false);
  const texts = Locale.Settings.Sync;

  const syncNow = async () => {
    setSyncing(true);
    try {
      await useSyncStore.getState().sync();
      showToast(texts.Success);
    } catch (error) {
      console.error('[Sync]', error);
      showToast(texts.Fail);
    } finally {
      setSyncing(false);
    }
  };

  const subTitle = sync.lastSyncTime
    ? `${new Date(sync.lastSyncTime).toLocaleString(getISOLang())} [${sync.lastProvider}]`
    : texts.NotSyncYet;
  return (
    <ListRow title={texts.CloudState} subTitle={subTitle} testId="settings-cloud-state">
      <button
        className={uiStyles.button}
        data-testid="sync-config-open"
        onClick={() => setConfigOpen(true)}
      >
        {Locale.UI.Config}
      </button>
      {sync.cloudSync() && (
        <button
          className={uiStyles.button}
          disabled={syncing}
          data-testid="sync-now"
          onClick={() => void syncNow()}
        >
          {Locale.UI.Sync}
        </button>
      )}
      {configOpen && <SyncConfigModal onClose={() => setConfigOpen(false)} />}
    </ListRow>
  );
}

function LocalStateRow() {
  const sessions = useChatStore((s) => s.sessions);
  const userPrompts = usePromptStore((s) => Object.keys(s.prompts).length);
  const userMasks = useMaskStore((s) => Object.keys(s.masks).length);
  const overview = {
    chat: sessions.length,
    message: sessions.reduce((sum, session) => sum + session.messages.length, 0),
    prompt: userPrompts,
    mask: userMasks,
  };
  return (
    <ListRow
      title={Locale.Settings.Sync.LocalState}
      subTitle={Locale.Settings.Sync.Overview(overview)}
      testId="settings-local-state"
    >
      <button
        className={uiStyles.button}
        data-testid="data-export"
        onClick={() => void useSyncStore.getState().export()}
      >
        {Locale.UI.Export}
      </button>
      <button
        className={uiStyles.button}
        data-testid="data-import"
        onClick={() => void useSyncStore.getState().import()}
      >
        {Locale.UI.Import}
      </button>
    </ListRow>
  );
}

/** Cloud sync and the local data's export and import. */
export function SyncGroup() {
  return (
    <List testId="settings-sync">
      <CloudStateRow />
      <LocalStateRow />
    </List>
  );
}
