import Locale from '../../locales';
import { TTSConfigValidator, useAppConfig, type TTSConfig } from '../../store';
import { Checkbox, RangeInput, Select } from './controls';
import { List, ListRow } from './ListRow';

const ENGINES = ['OpenAI-TTS', 'Edge-TTS'] as const;
const MODELS = ['tts-1', 'tts-1-hd'] as const;
const VOICES = ['alloy', 'echo', 'fable', 'onyx', 'nova', 'shimmer'] as const;

/** The stored settings of reading replies aloud. */
export function TtsGroup() {
  const tts = useAppConfig((s) => s.ttsConfig);
  const T = Locale.Settings.TTS;
  const write = (change: Partial<TTSConfig>) =>
    useAppConfig.getState().update((c) => void (c.ttsConfig = { ...c.ttsConfig, ...change }));

  return (
    <List testId="settings-tts">
      <ListRow title={T.Enable.Title} subTitle={T.Enable.SubTitle}>
        <Checkbox
          checked={tts.enable}
          ariaLabel={T.Enable.Title}
          onChange={(enable) => write({ enable })}
        />
      </ListRow>
      <ListRow title={T.Engine}>
        <Select
          value={tts.engine}
          options={ENGINES}
          ariaLabel={T.Engine}
          onChange={(engine) => write({ engine: TTSConfigValidator.engine(engine) })}
        />
      </ListRow>
      {tts.engine === 'OpenAI-TTS' && (
        <>
          <ListRow title={T.Model}>
            <Select
              value={tts.model}
              options={MODELS}
              ariaLabel={T.Model}
              onChange={(model) => write({ model: TTSConfigValidator.model(model) })}
            />
          </ListRow>
          <ListRow title={T.Voice.Title} subTitle={T.Voice.SubTitle}>
            <Select
              value={tts.voice}
              options={VOICES}
              ariaLabel={T.Voice.Title}
              onChange={(voice) => write({ voice: TTSConfigValidator.voice(voice) })}
            />
          </ListRow>
          <ListRow title={T.Speed.Title} subTitle={T.Speed.SubTitle}>
            <RangeInput
              value={tts.speed}
              min={0.3}
              max={4}
              step={0.1}
              label={tts.speed.toFixed(1)}
              ariaLabel={T.Speed.Title}
              onChange={(speed) => write({ speed: TTSConfigValidator.speed(speed) })}
            />
          </ListRow>
        </>
      )}
    </List>
  );
}
