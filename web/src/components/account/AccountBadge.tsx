import { useEffect, useState } from 'react';
import { isDesktopApp } from '../../host';
import { formatCredits } from '../../kivoapi/account';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { useUpdateStore } from '../../store/update';
import { LinkIcon, ReloadIcon } from '../ui/icons';
import { showToast } from '../ui/toast-store';
import { connectAccount } from './connect-action';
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

export function AccountBadge({ narrow }: { narrow?: boolean }) {
  const token = useAccessStore((s) => s.kivoapiToken);
  const user = useAccessStore((s) => s.kivoapiUser);
  const [connecting, setConnecting] = useState(false);
  useDelayedBalanceRefresh(token);

  if (!token) {
    return (
      <div className={styles.badgeRow}>
        <button
          className={`${styles.connect} ${narrow ? styles.narrow : ''}`}
          disabled={connecting}
          data-testid="account-connect"
          aria-label={Locale.KivoAPI.Connect.Button}
          onClick={async () => {
            if (connecting) return;
            setConnecting(true);
            await connectAccount();
            setConnecting(false);
          }}
        >
          {narrow ? (
            <LinkIcon width={16} height={16} />
          ) : connecting ? (
            Locale.KivoAPI.Connect.Connecting
          ) : (
            Locale.KivoAPI.Connect.Button
          )}
        </button>
      </div>
    );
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
          onClick={async () => {
            try {
              await useUpdateStore.getState().updateUsage(true);
              showToast(Locale.KivoAPI.Connect.BalanceUpdated);
            } catch (error) {
              console.error('[KivoAPI] refresh balance failed', error);
            }
          }}
        >
          <ReloadIcon width={15} height={15} />
        </button>
      )}
    </div>
  );
}
