import { useState } from 'react';
import { hostConfig } from '../../host';
import { formatCredits } from '../../kivoapi/account';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { reloadServiceModels } from '../../store/service-account';
import { useUpdateStore } from '../../store/update';
import { ListRow } from '../settings/ListRow';
import settingsStyles from '../settings/settings.module.css';
import { ReloadIcon } from '../ui/icons';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import { connectAccount } from './connect-action';

/** The service's site as users know it, e.g. "kivoapi.com". */
function serviceSiteName(): string {
  const origin = hostConfig().serviceOrigin;
  try {
    return new URL(origin).host;
  } catch {
    return origin;
  }
}

async function refreshBalance(): Promise<void> {
  try {
    await useUpdateStore.getState().updateUsage(true);
    showToast(Locale.KivoAPI.Connect.BalanceUpdated);
  } catch (error) {
    console.error('[KivoAPI] refresh balance failed', error);
  }
}

async function reloadModels(): Promise<void> {
  try {
    const count = await reloadServiceModels();
    showToast(
      count > 0 ? Locale.KivoAPI.Connect.ModelsLoaded(count) : Locale.KivoAPI.Connect.NoModels,
    );
  } catch (error) {
    console.error('[KivoAPI] reload models failed', error);
    showToast(Locale.KivoAPI.Connect.Failed(String(error)));
  }
}

/** The account row: who is connected, the balance, and the connect and reload actions. */
export function AccountConnectPanel({ showBalance = false }: { showBalance?: boolean }) {
  const token = useAccessStore((s) => s.kivoapiToken);
  const user = useAccessStore((s) => s.kivoapiUser);
  const [connecting, setConnecting] = useState(false);
  const [loadingModels, setLoadingModels] = useState(false);
  const texts = Locale.KivoAPI.Connect;
  const connected = token !== '';

  const connect = async () => {
    if (connecting) return;
    setConnecting(true);
    try {
      await connectAccount();
    } finally {
      setConnecting(false);
    }
  };

  const reload = async () => {
    setLoadingModels(true);
    try {
      await reloadModels();
    } finally {
      setLoadingModels(false);
    }
  };

  const connectLabel = connecting ? texts.Connecting : connected ? texts.Reconnect : texts.Button;
  return (
    <ListRow
      title={texts.Title}
      subTitle={connected ? texts.Connected(user?.email ?? '') : texts.SubTitle(serviceSiteName())}
      testId="account-connect-panel"
    >
      {showBalance && connected && (
        <span className={settingsStyles.balance} data-testid="account-panel-balance">
          <span className={settingsStyles.coin} aria-hidden="true" />
          {formatCredits(user?.balance_credits ?? 0)}
        </span>
      )}
      {connected && (
        <button
          className={uiStyles.iconButton}
          title={texts.Refresh}
          aria-label={texts.Refresh}
          onClick={() => void refreshBalance()}
        >
          <ReloadIcon width={16} height={16} />
        </button>
      )}
      {connected && (
        <button className={uiStyles.button} disabled={loadingModels} onClick={() => void reload()}>
          {loadingModels ? texts.LoadingModels : texts.ReloadModels}
        </button>
      )}
      <button
        className={`${uiStyles.button} ${connected ? '' : uiStyles.primary}`}
        disabled={connecting}
        aria-label={texts.Button}
        data-testid="account-panel-connect"
        onClick={() => void connect()}
      >
        {connectLabel}
      </button>
    </ListRow>
  );
}
