import { ServiceProvider, SINGLE_SERVICE_MODE } from '../../client/providers';

/**
 * Whether a message needs the KivoAPI account before it goes out: always where KivoAPI is the
 * only service; with every provider offered, only for a chat that talks to KivoAPI, since a user
 * who brings another provider's key chats without an account.
 */
export function needsServiceAccount(
  providerName: string | undefined,
  singleService: boolean = SINGLE_SERVICE_MODE,
): boolean {
  return singleService || !providerName || providerName === ServiceProvider.KivoAPI;
}
