import Locale from '../../locales';
import { openServicePage } from '../../kivoapi/account';
import { startDeviceLogin } from '../../store/service-account';
import { showToast } from '../ui/toast-store';

/** Connects the service account through the browser, with the toasts of every outcome. */
export async function connectAccount(): Promise<void> {
  try {
    const result = await startDeviceLogin();
    if (!result) {
      await openServicePage('/connect');
      showToast(Locale.KivoAPI.Connect.OpenWeb);
      return;
    }
    const name = typeof result.user?.name === 'string' ? result.user.name : '';
    showToast(Locale.KivoAPI.Connect.Success(name || result.user?.email || ''));
  } catch (error) {
    console.error('[KivoAPI] device login failed', error);
    showToast(
      Locale.KivoAPI.Connect.Failed(error instanceof Error ? error.message : String(error)),
    );
  }
}
