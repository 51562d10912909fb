import { useState } from 'react';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { useUpdateStore } from '../../store/update';
import { Spinner } from '../ui/Spinner';
import { showToast } from '../ui/toast-store';
import uiStyles from '../ui/ui.module.css';
import { ListRow } from './ListRow';

/** The month's spending and the balance, for an authorized user of the page outside the app. */
export function UsageRow() {
  const authorized = useAccessStore((s) => s.isAuthorized());
  const used = useUpdateStore((s) => s.used);
  const balance = useUpdateStore((s) => s.subscription);
  const [checking, setChecking] = useState(false);
  const texts = Locale.Settings.Usage;

  const check = async () => {
    setChecking(true);
    try {
      const answered = await useUpdateStore.getState().updateUsage(true);
      // The figures stay as they were; say so rather than show them as current.
      if (!answered) showToast(Locale.KivoAPI.Connect.BalanceFailed);
    } finally {
      setChecking(false);
    }
  };

  let subTitle = texts.NoAccess;
  if (authorized) subTitle = checking ? texts.IsChecking : texts.SubTitle(used, balance);
  return (
    <ListRow title={texts.Title} subTitle={subTitle} testId="settings-usage">
      {authorized &&
        (checking ? (
          <Spinner />
        ) : (
          <button className={uiStyles.button} onClick={() => void check()}>
            {texts.Check}
          </button>
        ))}
    </ListRow>
  );
}
