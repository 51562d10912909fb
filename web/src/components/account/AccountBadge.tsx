import { useEffect, useState } from 'react';
import { isDesktopApp } from '../../host';
import { formatCredits } from '../../kivoapi/account';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { useUpdateStore } from '../../store/update';
import { LinkIcon, ReloadIcon } from '../ui/icons';
import { connectAccount } from './connect-action';
import { refreshBalance } from './refresh-balance';
import styles from './account.module.css';

export const BALANCE_REFRESH_DELAY_MS = 1200;

/** Keeps the shown balance fresh shortly after the account token appears or changes. */
function useDelayedBalanceRefresh(token: string): void {
  useEffect(() => {
    if (!token) return;
    const timer = setTimeout(
      () => void useUpdateStore.getState().updateUsage(true),
      BALANCE_REFRESH_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [token]);
}

/** The sign-in button: Connect without an account, Reconnect once the service refused it. */
function ConnectButton({ narrow, reconnect }: { narrow?: boolean; reconnect: boolean }) {
  const [connecting, setConnecting] = useState(false);
  const texts = Locale.KivoAPI.Connect;
  const label = reconnect ? texts.Reconnect : texts.Button;
  return (
    <div className={styles.badgeRow}>
      <button
        className={`${styles.connect} ${narrow ? styles.narrow : ''}`}
        disabled={connecting}
        data-testid={reconnect ? 'account-reconnect' : 'account-connect'}
        aria-label={label}
        title={reconnect ? texts.Expired : undefined}
        onClick={async () => {
          if (connecting) return;
          setConnecting(true);
          await connectAccount();
          setConnecting(false);
        }}
      >
        {narrow ? <LinkIcon width={16} height={16} /> : connecting ? texts.Connecting : label}
      </button>
    </div>
  );
}

export function AccountBadge({ narrow }: { narrow?: boolean }) {
  const token = useAccessStore((s) => s.kivoapiToken);
  const user = useAccessStore((s) => s.kivoapiUser);
  const needsReconnect = useAccessStore((s) => s.kivoapiNeedsReconnect);
  useDelayedBalanceRefresh(needsReconnect ? '' : token);

  if (!token || needsReconnect) {
    return <ConnectButton narrow={narrow} reconnect={Boolean(token)} />;
  }

  const balance = (user as { balance_credits?: number } | null)?.balance_credits ?? 0;
  return (
    <div className={styles.badgeRow}>
      <span
        className={`${styles.badge} ${narrow ? styles.narrow : ''}`}
        title={user?.email ?? ''}
        data-testid="account-badge"
      >
        <span className={styles.coin} aria-hidden="true" />
        {!narrow && formatCredits(balance)}
      </span>
      {isDesktopApp() && !narrow && (
        <button
          className={styles.refresh}
          title={Locale.KivoAPI.Connect.Refresh}
          aria-label={Locale.KivoAPI.Connect.Refresh}
          data-testid="account-refresh"
          onClick={() => void refreshBalance()}
        >
          <ReloadIcon width={15} height={15} />
        </button>
      )}
    </div>
  );
}
