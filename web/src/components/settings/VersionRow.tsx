import { useEffect, useState } from 'react';
import { isDesktopApp } from '../../host';
import Locale from '../../locales';
import { useUpdateStore } from '../../store/update';
import { formatVersion, isUpdateAvailable } from '../../utils/version';
import { Spinner } from '../ui/Spinner';
import uiStyles from '../ui/ui.module.css';
import { useDownloadLink } from './download-link';
import { ListRow } from './ListRow';
import styles from './settings.module.css';

/** The installed version, the newest one and the way to it. */
export function VersionRow() {
  const { version, remoteVersion, versionType } = useUpdateStore();
  // The screen checks as it opens, so it starts out checking.
  const [checking, setChecking] = useState(true);
  const downloadLink = useDownloadLink();
  const texts = Locale.Settings.Update;

  useEffect(() => {
    let live = true;
    void useUpdateStore
      .getState()
      .getLatestVersion(false)
      .finally(() => live && setChecking(false));
    return () => {
      live = false;
    };
  }, []);

  const checkNow = async () => {
    setChecking(true);
    try {
      await useUpdateStore.getState().getLatestVersion(true);
    } finally {
      setChecking(false);
    }
  };

  const local = formatVersion(version || 'unknown', versionType);
  const remote = formatVersion(remoteVersion, versionType);
  const hasUpdate = isUpdateAvailable(version, remoteVersion, versionType);

  let subTitle: string;
  let control;
  if (checking) {
    subTitle = texts.IsChecking;
    control = <Spinner />;
  } else if (hasUpdate) {
    subTitle = texts.FoundUpdate(remote || 'ERROR');
    control = (
      <span>
        <a
          className={`${uiStyles.button} ${uiStyles.primary} ${styles.link}`}
          href={downloadLink}
          target="_blank"
          rel="noopener noreferrer"
        >
          {`${texts.GoToUpdate} ${remote}`}
        </a>
        <span className={styles.hint}>{isDesktopApp() ? texts.DownloadHint : texts.WebHint}</span>
      </span>
    );
  } else {
    subTitle = texts.IsLatest;
    control = (
      <button className={uiStyles.button} onClick={() => void checkNow()}>
        {texts.CheckUpdate}
      </button>
    );
  }

  return (
    <ListRow title={texts.Version(local)} subTitle={subTitle} testId="settings-version">
      {control}
    </ListRow>
  );
}
