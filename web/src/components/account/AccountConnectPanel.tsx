import { useState } from 'react';
import { hostConfig } from '../../host';
import { formatCredits } from '../../kivoapi/account';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { reloadServiceModels } from '../../store/service-account';
import { ListRow } from '../settings/ListRow';
import settingsStyles from '../settings/settings.module.css';
import { ReloadIcon } from '../ui/icons';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import { connectAccount } from './connect-action';
import { refreshBalance } from './refresh-balance';

/** The service's site as users know it, e.g. "kivoapi.com". */
function serviceSiteName(): string {
  const origin = hostConfig().serviceOrigin;
  try {
    return new URL(origin).host;
  } catch {
    return origin;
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
  const needsReconnect = useAccessStore((s) => s.kivoapiNeedsReconnect);
  const [connecting, setConnecting] = useState(false);
  const [loadingModels, setLoadingModels] = useState(false);
  const texts = Locale.KivoAPI.Connect;
  const connected = token !== '';
  // The service refused the stored token: its figures are stale and its queries would fail.
  const usable = connected && !needsReconnect;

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
  const subTitle = !connected
    ? texts.SubTitle(serviceSiteName())
    : needsReconnect
      ? texts.Expired
      : texts.Connected(user?.email ?? '');
  return (
    <ListRow title={texts.Title} subTitle={subTitle} testId="account-connect-panel">
      {showBalance && usable && (
        <span className={settingsStyles.balance} data-testid="account-panel-balance">
          <span className={settingsStyles.coin} aria-hidden="true" />
          {formatCredits(user?.balance_credits ?? 0)}
        </span>
      )}
      {usable && (
        <button
          className={uiStyles.iconButton}
          title={texts.Refresh}
          aria-label={texts.Refresh}
          onClick={() => void refreshBalance()}
        >
          <ReloadIcon width={16} height={16} />
        </button>
      )}
      {usable && (
        <button className={uiStyles.button} disabled={loadingModels} onClick={() => void reload()}>
          {loadingModels ? texts.LoadingModels : texts.ReloadModels}
        </button>
      )}
      <button
        className={`${uiStyles.button} ${usable ? '' : uiStyles.primary}`}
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
