import { useState } from 'react';
import Locale from '../../locales';
import { ProviderType, SYNC_PROVIDERS, useSyncStore, type SyncState } from '../../store/sync';
import { AlertIcon, CheckIcon } from '../ui/icons';
import { Modal } from '../ui/Modal';
import { Spinner } from '../ui/Spinner';
import uiStyles from '../ui/ui.module.css';
import { Checkbox, SecretInput, Select } from './controls';
import { List, ListRow } from './ListRow';

type CheckState = 'none' | 'checking' | 'success' | 'failed';

const C = Locale.Settings.Sync.Config;

function update(change: (state: SyncState) => void) {
  useSyncStore.getState().update(change);
}

function CheckButton() {
  const [state, setState] = useState<CheckState>('none');
  const check = async () => {
    setState('checking');
    try {
      setState((await useSyncStore.getState().check()) ? 'success' : 'failed');
    } catch (error) {
      console.error('[Sync]', error);
      setState('failed');
    }
  };
  const icon = {
    none: null,
    checking: <Spinner size={14} />,
    success: <CheckIcon width={16} height={16} />,
    failed: <AlertIcon width={16} height={16} />,
  }[state];
  const status = {
    none: undefined,
    checking: C.Modal.Checking,
    success: C.Modal.CheckSuccess,
    failed: C.Modal.CheckFailed,
  }[state];
  return (
    <button
      className={uiStyles.button}
      disabled={state === 'checking'}
      title={status}
      data-testid="sync-check"
      data-state={state}
      onClick={() => void check()}
    >
      {icon} {C.Modal.Check}
    </button>
  );
}

function WebDavRows() {
  const webdav = useSyncStore((s) => s.webdav);
  return (
    <>
      <ListRow title={C.WebDav.Endpoint}>
        <input
          type="text"
          value={webdav.endpoint}
          placeholder={C.WebDav.EndpointPlaceholder}
          aria-label={C.WebDav.Endpoint}
          onChange={(e) => {
            const endpoint = e.currentTarget.value;
            update((s) => void (s.webdav.endpoint = endpoint));
          }}
        />
      </ListRow>
      <ListRow title={C.WebDav.UserName}>
        <input
          type="text"
          value={webdav.username}
          aria-label={C.WebDav.UserName}
          onChange={(e) => {
            const username = e.currentTarget.value;
            update((s) => void (s.webdav.username = username));
          }}
        />
      </ListRow>
      <ListRow title={C.WebDav.Password}>
        <SecretInput
          value={webdav.password}
          ariaLabel={C.WebDav.Password}
          onChange={(password) => update((s) => void (s.webdav.password = password))}
        />
      </ListRow>
    </>
  );
}

function UpStashRows() {
  const upstash = useSyncStore((s) => s.upstash);
  return (
    <>
      <ListRow title={C.UpStash.Endpoint}>
        <input
          type="text"
          value={upstash.endpoint}
          placeholder={C.UpStash.EndpointPlaceholder}
          aria-label={C.UpStash.Endpoint}
          onChange={(e) => {
            const endpoint = e.currentTarget.value;
            update((s) => void (s.upstash.endpoint = endpoint));
          }}
        />
      </ListRow>
      <ListRow title={C.UpStash.UserName}>
        <input
          type="text"
          value={upstash.username}
          placeholder={C.UpStash.UserNamePlaceholder}
          aria-label={C.UpStash.UserName}
          onChange={(e) => {
            const username = e.currentTarget.value;
            update((s) => void (s.upstash.username = username));
          }}
        />
      </ListRow>
      <ListRow title={C.UpStash.Password}>
        <SecretInput
          value={upstash.apiKey}
          ariaLabel={C.UpStash.Password}
          onChange={(apiKey) => update((s) => void (s.upstash.apiKey = apiKey))}
        />
      </ListRow>
    </>
  );
}

/** Where synced data is kept and how to reach it; every field writes through at once. */
export function SyncConfigModal({ onClose }: { onClose(): void }) {
  const sync = useSyncStore();
  return (
    <Modal
      title={C.Modal.Title}
      onClose={onClose}
      testId="sync-config"
      actions={
        <>
          {sync.cloudSync() && <CheckButton key={sync.provider} />}
          <button
            className={`${uiStyles.button} ${uiStyles.primary}`}
            data-testid="sync-config-done"
            onClick={onClose}
          >
            {Locale.UI.Confirm}
          </button>
        </>
      }
    >
      <List>
        <ListRow title={C.SyncType.Title} subTitle={C.SyncType.SubTitle}>
          <Select<ProviderType>
            value={sync.provider}
            options={SYNC_PROVIDERS}
            ariaLabel={C.SyncType.Title}
            onChange={(provider) => update((s) => void (s.provider = provider))}
          />
        </ListRow>
        <ListRow title={C.Proxy.Title} subTitle={C.Proxy.SubTitle}>
          <Checkbox
            checked={sync.useProxy}
            ariaLabel={C.Proxy.Title}
            onChange={(useProxy) => update((s) => void (s.useProxy = useProxy))}
          />
        </ListRow>
        {sync.useProxy && (
          <ListRow title={C.ProxyUrl.Title} subTitle={C.ProxyUrl.SubTitle}>
            <input
              type="text"
              value={sync.proxyUrl}
              aria-label={C.ProxyUrl.Title}
              onChange={(e) => {
                const proxyUrl = e.currentTarget.value;
                update((s) => void (s.proxyUrl = proxyUrl));
              }}
            />
          </ListRow>
        )}
        {sync.provider === ProviderType.UpStash ? <UpStashRows /> : <WebDavRows />}
      </List>
    </Modal>
  );
}
