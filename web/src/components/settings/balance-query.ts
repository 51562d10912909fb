import { OPENAI_BASE_URL } from '../../client/provider-paths';
import { ServiceProvider } from '../../client/providers';
import type { AccessState } from '../../store';

/** True when the balance must not be asked for with this access configuration. */
export function balanceQuerySuppressed(
  access: Pick<AccessState, 'hideBalanceQuery' | 'openaiUrl' | 'provider'>,
): boolean {
  return (
    access.hideBalanceQuery ||
    access.openaiUrl === OPENAI_BASE_URL ||
    access.provider === ServiceProvider.Azure
  );
}
