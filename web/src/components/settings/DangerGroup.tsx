import Locale from '../../locales';
import { useAppConfig, useChatStore } from '../../store';
import { showConfirm } from '../ui/confirm-store';
import uiStyles from '../ui/ui.module.css';
import { List, ListRow } from './ListRow';
import styles from './settings.module.css';

export function DangerGroup() {
  const D = Locale.Settings.Danger;
  return (
    <List testId="settings-danger">
      <ListRow title={D.Reset.Title} subTitle={D.Reset.SubTitle}>
        <button
          className={`${uiStyles.button} ${styles.danger}`}
          data-testid="settings-reset"
          onClick={async () => {
            if (await showConfirm(D.Reset.Confirm)) useAppConfig.getState().reset();
          }}
        >
          {D.Reset.Action}
        </button>
      </ListRow>
      <ListRow title={D.Clear.Title} subTitle={D.Clear.SubTitle}>
        <button
          className={`${uiStyles.button} ${styles.danger}`}
          data-testid="settings-clear"
          onClick={async () => {
            if (await showConfirm(D.Clear.Confirm)) await useChatStore.getState().clearAllData();
          }}
        >
          {D.Clear.Action}
        </button>
      </ListRow>
    </List>
  );
}
