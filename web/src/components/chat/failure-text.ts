import type Locale from '../../locales';
import type { ReplyFailure } from '../../store/reply-failure';

type FailureTexts = (typeof Locale)['Chat']['Failure'];

const withFullStop = (text: string) => (/[.!?…。]$/.test(text) ? text : `${text}.`);

/** The one sentence an error card says about a failed reply. */
export function failureSentence(failure: ReplyFailure, texts: FailureTexts): string {
  switch (failure.kind) {
    case 'refused':
      return texts.Refused;
    case 'rateLimited':
      return texts.RateLimited(failure.retryAfterSecs);
    case 'service':
      // The service's words end the card's sentence; most come without a full stop.
      if (failure.message) return texts.ServiceMessage(withFullStop(failure.message));
      return failure.status ? texts.ServiceStatus(failure.status) : texts.Unknown;
    case 'unreachable':
      return texts.Unreachable(failure.address ?? 'KivoAPI');
    case 'empty':
      return texts.Empty;
    default:
      return texts.Unknown;
  }
}
