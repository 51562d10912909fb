import Locale from '../../locales';
import { useAppConfig, type ModelConfig } from '../../store';
import { ModalConfigValidator, REASONING_EFFORTS } from '../../store/model-config';
import styles from './dialogs.module.css';

interface Props {
  modelConfig: ModelConfig;
  onChange(next: ModelConfig): void;
}

/** The model and its request settings. */
export function ModelConfigEditor({ modelConfig, onChange }: Props) {
  const models = useAppConfig((s) => s.models).filter((m) => m.available);
  const set = <K extends keyof ModelConfig>(key: K, value: ModelConfig[K]) =>
    onChange({ ...modelConfig, [key]: value });
  const S = Locale.Settings;

  const number = (label: string, key: keyof typeof ModalConfigValidator, step: number) => (
    <label className={styles.field}>
      <span>
        <strong>{label}</strong>
      </span>
      <input
        type="number"
        step={step}
        value={String(modelConfig[key])}
        onChange={(e) =>
          set(key, ModalConfigValidator[key](Number(e.currentTarget.value) as never) as never)
        }
      />
    </label>
  );

  return (
    <div className={styles.section} data-testid="model-config">
      <label className={styles.field}>
        <span>
          <strong>{S.Model}</strong>
        </span>
        <select
          value={`${modelConfig.model}@${modelConfig.providerName}`}
          onChange={(e) => {
            const [model, providerName] = e.currentTarget.value.split('@');
            onChange({ ...modelConfig, model, providerName });
          }}
        >
          {!models.some((m) => m.name === modelConfig.model) && (
            <option value={`${modelConfig.model}@${modelConfig.providerName}`}>
              {modelConfig.model}
            </option>
          )}
          {models.map((m) => (
            <option
              key={`${m.name}@${m.provider?.providerName}`}
              value={`${m.name}@${m.provider?.providerName}`}
            >
              {m.displayName || m.name}
            </option>
          ))}
        </select>
      </label>
      <label className={styles.field}>
        <span>
          <strong>{S.Effort.Title}</strong>
          <small>{S.Effort.SubTitle}</small>
        </span>
        <select value={modelConfig.effort} onChange={(e) => set('effort', e.currentTarget.value)}>
          {REASONING_EFFORTS.map((effort) => (
            <option key={effort}>{effort}</option>
          ))}
        </select>
      </label>
      {number(S.Temperature.Title, 'temperature', 0.1)}
      {number(S.TopP.Title, 'top_p', 0.1)}
      {number(S.MaxTokens.Title, 'max_tokens', 1)}
      {number(S.PresencePenalty.Title, 'presence_penalty', 0.1)}
      {number(S.FrequencyPenalty.Title, 'frequency_penalty', 0.1)}
      <label className={styles.switchRow}>
        <span>{S.InjectSystemPrompts.Title}</span>
        <input
          type="checkbox"
          checked={modelConfig.enableInjectSystemPrompts}
          onChange={(e) => set('enableInjectSystemPrompts', e.currentTarget.checked)}
        />
      </label>
      <label className={styles.field}>
        <span>
          <strong>{S.InputTemplate.Title}</strong>
        </span>
        <input
          value={modelConfig.template}
          onChange={(e) => set('template', e.currentTarget.value)}
        />
      </label>
      <label className={styles.field}>
        <span>
          <strong>{S.HistoryCount.Title}</strong>
        </span>
        <input
          type="number"
          min={0}
          max={64}
          value={modelConfig.historyMessageCount}
          onChange={(e) =>
            set('historyMessageCount', Math.max(0, Number(e.currentTarget.value) || 0))
          }
        />
      </label>
      <label className={styles.field}>
        <span>
          <strong>{S.CompressThreshold.Title}</strong>
        </span>
        <input
          type="number"
          min={500}
          value={modelConfig.compressMessageLengthThreshold}
          onChange={(e) =>
            set('compressMessageLengthThreshold', Math.max(0, Number(e.currentTarget.value) || 0))
          }
        />
      </label>
      <label className={styles.switchRow}>
        <span>{Locale.Memory.Send}</span>
        <input
          type="checkbox"
          checked={modelConfig.sendMemory}
          onChange={(e) => set('sendMemory', e.currentTarget.checked)}
        />
      </label>
    </div>
  );
}
