import { useCallback } from 'react';
import { useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import { CloseIcon } from '../ui/icons';
import uiStyles from '../ui/ui.module.css';
import { AccessGroup } from './AccessGroup';
import { DangerGroup } from './DangerGroup';
import { GeneralGroup } from './GeneralGroup';
import { MaskGroup } from './MaskGroup';
import { ModelGroup } from './ModelGroup';
import { PromptGroup } from './PromptGroup';
import { RealtimeGroup } from './RealtimeGroup';
import { SyncGroup } from './SyncGroup';
import { TtsGroup } from './TtsGroup';
import { useSettingsOpening } from './use-settings-opening';
import styles from './settings.module.css';

/** The settings screen: one scrolling page of groups, every control writing through at once. */
export function Settings() {
  const navigate = useNavigate();
  const close = useCallback(() => navigate('/'), [navigate]);
  useSettingsOpening(close);

  return (
    <div className={styles.screen} data-testid="settings">
      <header className={styles.header} data-testid="settings-header">
        <div className={styles.headerText}>
          <div className={styles.headerTitle}>{Locale.Settings.Title}</div>
          <div className={styles.headerSubTitle}>{Locale.Settings.SubTitle}</div>
        </div>
        <button
          className={uiStyles.iconButton}
          title={Locale.UI.Close}
          aria-label={Locale.UI.Close}
          data-testid="settings-close"
          onClick={close}
        >
          <CloseIcon />
        </button>
      </header>
      <div className={styles.body}>
        <div className={styles.groups}>
          <GeneralGroup />
          <SyncGroup />
          <MaskGroup />
          <PromptGroup />
          <AccessGroup />
          <ModelGroup />
          <RealtimeGroup />
          <TtsGroup />
          <DangerGroup />
        </div>
      </div>
    </div>
  );
}
