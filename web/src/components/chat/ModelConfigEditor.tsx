import { splitModelRef } from '../../client/model-table';
import { ServiceProvider, SINGLE_SERVICE_MODE } from '../../client/providers';
import Locale from '../../locales';
import { useAccessStore, useAppConfig, type ModelConfig } from '../../store';
import { ModalConfigValidator, REASONING_EFFORTS } from '../../store/model-config';
import { Checkbox, RangeInput, Select } from '../settings/controls';
import { List, ListRow } from '../settings/ListRow';
import {
  groupedModelOptions,
  modelRef,
  pickerModels,
  shownModelRef,
  summaryModelOptions,
} from './model-options';

interface Props {
  modelConfig: ModelConfig;
  onChange(next: ModelConfig): void;
}

export const MAX_TOKENS_INPUT = { min: 1024, max: 512000 };
export const COMPRESS_THRESHOLD_INPUT = { min: 500, max: 4000 };
export const HISTORY_COUNT_INPUT = { min: 0, max: 64 };

const clampTo = (value: number, { min, max }: { min: number; max: number }) =>
  Math.min(max, Math.max(min, value));

/**
 * The model and its request settings, shared by the settings screen (the global record) and
 * the session dialog (the session's mask). Every change hands a fresh copy to `onChange`.
 */
export function ModelConfigEditor({ modelConfig, onChange }: Props) {
  const configModels = useAppConfig((s) => s.models);
  const customModels = [
    useAppConfig((s) => s.customModels),
    useAccessStore((s) => s.customModels),
  ].join(',');
  const models = pickerModels(configModels, customModels);
  const S = Locale.Settings;
  const set = <K extends keyof ModelConfig>(key: K, value: ModelConfig[K]) =>
    onChange({ ...modelConfig, [key]: value });

  const groups = groupedModelOptions(models);
  const summaryOptions = summaryModelOptions(models);
  const summaryRef = modelRef(modelConfig.compressModel, modelConfig.compressProviderName);
  const showEffort = SINGLE_SERVICE_MODE || modelConfig.providerName === ServiceProvider.KivoAPI;
  const showPenalties = modelConfig.providerName !== ServiceProvider.Google;

  return (
    <List testId="model-config">
      <ListRow title={S.Model}>
        <select
          aria-label={S.Model}
          value={shownModelRef(modelConfig.model, modelConfig.providerName, groups)}
          onChange={(e) => {
            const [model, providerName] = splitModelRef(e.currentTarget.value);
            onChange({ ...modelConfig, model, providerName: providerName ?? '' });
          }}
        >
          {groups.length === 0 && (
            <option value={modelRef(modelConfig.model, modelConfig.providerName)}>
              {modelConfig.model}
            </option>
          )}
          {groups.map((group) => (
            <optgroup key={group.providerName} label={group.providerName}>
              {group.options.map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </optgroup>
          ))}
        </select>
      </ListRow>
      <ListRow title={S.Temperature.Title} subTitle={S.Temperature.SubTitle}>
        <RangeInput
          value={modelConfig.temperature}
          min={0}
          max={1}
          step={0.1}
          label={modelConfig.temperature.toFixed(1)}
          ariaLabel={S.Temperature.Title}
          onChange={(v) => set('temperature', ModalConfigValidator.temperature(v))}
        />
      </ListRow>
      <ListRow title={S.TopP.Title} subTitle={S.TopP.SubTitle}>
        <RangeInput
          value={modelConfig.top_p ?? 1}
          min={0}
          max={1}
          step={0.1}
          label={(modelConfig.top_p ?? 1).toFixed(1)}
          ariaLabel={S.TopP.Title}
          onChange={(v) => set('top_p', ModalConfigValidator.top_p(v))}
        />
      </ListRow>
      <ListRow title={S.MaxTokens.Title} subTitle={S.MaxTokens.SubTitle}>
        <input
          type="number"
          min={MAX_TOKENS_INPUT.min}
          max={MAX_TOKENS_INPUT.max}
          value={modelConfig.max_tokens}
          aria-label={S.MaxTokens.Title}
          onChange={(e) =>
            set('max_tokens', ModalConfigValidator.max_tokens(e.currentTarget.valueAsNumber))
          }
        />
      </ListRow>
      {showEffort && (
        <ListRow title={S.Effort.Title} subTitle={S.Effort.SubTitle}>
          <Select
            value={modelConfig.effort || 'auto'}
            options={REASONING_EFFORTS}
            ariaLabel={S.Effort.Title}
            onChange={(effort) => set('effort', effort)}
          />
        </ListRow>
      )}
      {showPenalties && (
        <>
          <ListRow title={S.PresencePenalty.Title} subTitle={S.PresencePenalty.SubTitle}>
            <RangeInput
              value={modelConfig.presence_penalty}
              min={-2}
              max={2}
              step={0.1}
              label={modelConfig.presence_penalty.toFixed(1)}
              ariaLabel={S.PresencePenalty.Title}
              onChange={(v) => set('presence_penalty', ModalConfigValidator.presence_penalty(v))}
            />
          </ListRow>
          <ListRow title={S.FrequencyPenalty.Title} subTitle={S.FrequencyPenalty.SubTitle}>
            <RangeInput
              value={modelConfig.frequency_penalty}
              min={-2}
              max={2}
              step={0.1}
              label={modelConfig.frequency_penalty.toFixed(1)}
              ariaLabel={S.FrequencyPenalty.Title}
              onChange={(v) => set('frequency_penalty', ModalConfigValidator.frequency_penalty(v))}
            />
          </ListRow>
          <ListRow title={S.InjectSystemPrompts.Title} subTitle={S.InjectSystemPrompts.SubTitle}>
            <Checkbox
              checked={modelConfig.enableInjectSystemPrompts}
              ariaLabel={S.InjectSystemPrompts.Title}
              onChange={(v) => set('enableInjectSystemPrompts', v)}
            />
          </ListRow>
          <ListRow title={S.InputTemplate.Title} subTitle={S.InputTemplate.SubTitle}>
            <input
              type="text"
              value={modelConfig.template}
              aria-label={S.InputTemplate.Title}
              onChange={(e) => set('template', e.currentTarget.value)}
            />
          </ListRow>
        </>
      )}
      <ListRow title={S.HistoryCount.Title} subTitle={S.HistoryCount.SubTitle}>
        <RangeInput
          value={modelConfig.historyMessageCount}
          min={HISTORY_COUNT_INPUT.min}
          max={HISTORY_COUNT_INPUT.max}
          step={1}
          ariaLabel={S.HistoryCount.Title}
          onChange={(v) => set('historyMessageCount', clampTo(Math.round(v), HISTORY_COUNT_INPUT))}
        />
      </ListRow>
      <ListRow title={S.CompressThreshold.Title} subTitle={S.CompressThreshold.SubTitle}>
        <input
          type="number"
          min={COMPRESS_THRESHOLD_INPUT.min}
          max={COMPRESS_THRESHOLD_INPUT.max}
          value={modelConfig.compressMessageLengthThreshold}
          aria-label={S.CompressThreshold.Title}
          onChange={(e) => {
            const typed = e.currentTarget.valueAsNumber;
            // Partly typed numbers pass while typing; leaving the field brings them into range.
            if (Number.isFinite(typed)) set('compressMessageLengthThreshold', typed);
          }}
          onBlur={(e) => {
            const typed = e.currentTarget.valueAsNumber;
            const value = Number.isFinite(typed) ? typed : COMPRESS_THRESHOLD_INPUT.min;
            const bounded = clampTo(value, COMPRESS_THRESHOLD_INPUT);
            if (bounded !== modelConfig.compressMessageLengthThreshold) {
              set('compressMessageLengthThreshold', bounded);
            }
          }}
        />
      </ListRow>
      <ListRow title={Locale.Memory.Title} subTitle={Locale.Memory.Send}>
        <Checkbox
          checked={modelConfig.sendMemory}
          ariaLabel={Locale.Memory.Title}
          onChange={(v) => set('sendMemory', v)}
        />
      </ListRow>
      <ListRow title={S.CompressModel.Title} subTitle={S.CompressModel.SubTitle}>
        <select
          aria-label={S.CompressModel.Title}
          value={modelConfig.compressModel ? summaryRef : ''}
          onChange={(e) => {
            const [compressModel, compressProviderName] = splitModelRef(e.currentTarget.value);
            onChange({
              ...modelConfig,
              compressModel,
              compressProviderName: compressProviderName ?? '',
            });
          }}
        >
          {/* An empty choice lets the program pick the summary model itself. */}
          {!modelConfig.compressModel && <option value="">auto</option>}
          {modelConfig.compressModel && !summaryOptions.some((o) => o.value === summaryRef) && (
            <option value={summaryRef}>{modelConfig.compressModel}</option>
          )}
          {summaryOptions.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      </ListRow>
    </List>
  );
}
