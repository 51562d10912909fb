import { hostConfig, isDesktopApp } from '../host';
import styles from './StartScreen.module.css';

/** The first screen: who we are and which build is running. */
export function StartScreen() {
  const config = hostConfig();
  return (
    <main className={styles.screen} data-testid="start-screen">
      <img className={styles.logo} src="/kivoapi-icon.svg" alt="" width={96} height={96} />
      <h1 className={styles.title}>KivoAPI Chat</h1>
      <p className={styles.subtitle}>Chat with the best language models through KivoAPI.</p>
      <p className={styles.version} data-testid="app-version">
        Version {config.version}
        {isDesktopApp() ? '' : ' (web)'}
      </p>
    </main>
  );
}
