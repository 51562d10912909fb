import { useEffect } from 'react';
import { useSearchParams } from 'react-router-dom';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { showConfirm } from '../ui/confirm-store';

const SETTINGS_CONFIRM = Locale.URLCommand.Settings;

/** Applies ?fill, ?submit, ?code and ?settings once and removes them from the address. */
export function useRouteParams(fill: (text: string) => void, submit: (text: string) => void) {
  const [params, setParams] = useSearchParams();
  useEffect(() => {
    if ([...params.keys()].length === 0) return;
    const fillText = params.get('fill');
    const submitText = params.get('submit');
    const code = params.get('code');
    const settings = params.get('settings');
    setParams({}, { replace: true });

    if (fillText !== null) fill(fillText);
    if (submitText !== null) submit(submitText);
    const access = useAccessStore.getState();
    if (access.disableFastLink) return;
    if (code) {
      console.log('[Command] got code from url: ', code);
      void showConfirm(`${Locale.URLCommand.Code}code = ${code}`).then(
        (ok) => ok && useAccessStore.setState({ accessCode: code }),
      );
    }
    if (settings) {
      try {
        const payload = JSON.parse(settings) as { key?: string; url?: string };
        console.log('[Command] got settings from url: ', payload);
        if (payload.key || payload.url) {
          void showConfirm(`${SETTINGS_CONFIRM}\n${JSON.stringify(payload, null, 4)}`).then(
            (ok) => {
              if (!ok) return;
              useAccessStore.setState({
                ...(payload.key ? { openaiApiKey: payload.key } : {}),
                ...(payload.url ? { openaiUrl: payload.url } : {}),
                useCustomConfig: true,
              });
            },
          );
        }
      } catch (error) {
        console.error('[Command] failed to get settings from url: ', error);
      }
    }
    // Applied once per opening of the screen.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
}
