import Locale from '../../locales';
import { useAppConfig, type RealtimeConfig } from '../../store';
import { Checkbox, RangeInput, SecretInput, Select } from './controls';
import { List, ListRow } from './ListRow';

const PROVIDERS = ['OpenAI', 'Azure'] as const;
const MODELS = ['gpt-4o-realtime-preview-2024-10-01'] as const;
const VOICES = ['alloy', 'shimmer', 'echo'] as const;

/** The stored settings of the voice panel. */
export function RealtimeGroup() {
  const realtime = useAppConfig((s) => s.realtimeConfig);
  const R = Locale.Settings.Realtime;
  const write = (change: Partial<RealtimeConfig>) =>
    useAppConfig
      .getState()
      .update((c) => void (c.realtimeConfig = { ...c.realtimeConfig, ...change }));
  const writeAzure = (change: Partial<RealtimeConfig['azure']>) =>
    write({ azure: { ...realtime.azure, ...change } });

  return (
    <List testId="settings-realtime">
      <ListRow title={R.Enable.Title} subTitle={R.Enable.SubTitle}>
        <Checkbox
          checked={realtime.enable}
          ariaLabel={R.Enable.Title}
          onChange={(enable) => write({ enable })}
        />
      </ListRow>
      {realtime.enable && (
        <>
          <ListRow title={R.Provider.Title} subTitle={R.Provider.SubTitle}>
            <Select
              value={realtime.provider}
              options={PROVIDERS}
              ariaLabel={R.Provider.Title}
              onChange={(provider) => write({ provider })}
            />
          </ListRow>
          <ListRow title={R.Model.Title} subTitle={R.Model.SubTitle}>
            <Select
              value={realtime.model}
              options={MODELS}
              ariaLabel={R.Model.Title}
              onChange={(model) => write({ model })}
            />
          </ListRow>
          <ListRow title={R.ApiKey.Title} subTitle={R.ApiKey.SubTitle}>
            <SecretInput
              value={realtime.apiKey}
              placeholder={R.ApiKey.Placeholder}
              ariaLabel={R.ApiKey.Title}
              onChange={(apiKey) => write({ apiKey })}
            />
          </ListRow>
          {realtime.provider === 'Azure' && (
            <>
              <ListRow title={R.Azure.Endpoint.Title} subTitle={R.Azure.Endpoint.SubTitle}>
                <input
                  type="text"
                  value={realtime.azure.endpoint}
                  aria-label={R.Azure.Endpoint.Title}
                  onChange={(e) => writeAzure({ endpoint: e.currentTarget.value })}
                />
              </ListRow>
              <ListRow title={R.Azure.Deployment.Title} subTitle={R.Azure.Deployment.SubTitle}>
                <input
                  type="text"
                  value={realtime.azure.deployment}
                  aria-label={R.Azure.Deployment.Title}
                  onChange={(e) => writeAzure({ deployment: e.currentTarget.value })}
                />
              </ListRow>
            </>
          )}
          <ListRow title={R.Voice.Title} subTitle={R.Voice.SubTitle}>
            <Select
              value={realtime.voice}
              options={VOICES}
              ariaLabel={R.Voice.Title}
              onChange={(voice) => write({ voice })}
            />
          </ListRow>
          <ListRow title={R.Temperature.Title} subTitle={R.Temperature.SubTitle}>
            <RangeInput
              value={realtime.temperature}
              min={0.6}
              max={1}
              step={0.1}
              label={realtime.temperature.toFixed(1)}
              ariaLabel={R.Temperature.Title}
              onChange={(temperature) => write({ temperature })}
            />
          </ListRow>
        </>
      )}
    </List>
  );
}
