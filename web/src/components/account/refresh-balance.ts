import Locale from '../../locales';
import { useUpdateStore } from '../../store/update';
import { showToast } from '../ui/toast-store';

/** The refresh-balance button: asks the service and says whether the figure is now current. */
export async function refreshBalance(): Promise<void> {
  let answered = false;
  try {
    answered = await useUpdateStore.getState().updateUsage(true);
  } catch (error) {
    console.error('[KivoAPI] refresh balance failed', error);
  }
  // A failed query leaves the old figure in place; saying "updated" would vouch for it.
  showToast(
    answered ? Locale.KivoAPI.Connect.BalanceUpdated : Locale.KivoAPI.Connect.BalanceFailed,
  );
}
