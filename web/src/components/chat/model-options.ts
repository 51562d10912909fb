// The model choices of the model-configuration editor.
import type { ModelEntry } from '../../client/models';
import { buildModelTable } from '../../client/model-table';
import { SINGLE_SERVICE_MODE } from '../../client/providers';

export interface ModelOption {
  /** "name@provider name", split again at its last "@" when chosen. */
  value: string;
  label: string;
}

export interface ModelOptionGroup {
  providerName: string;
  options: ModelOption[];
}

/** The models that may be picked: the service's available ones, or every available one. */
export function offeredModels(
  models: readonly ModelEntry[],
  singleService: boolean = SINGLE_SERVICE_MODE,
): ModelEntry[] {
  return models.filter((m) => m.available && (!singleService || m.provider?.id === 'kivoapi'));
}

/**
 * The models a picker offers. With every provider on offer the custom model lists decide which
 * rows are available (the built-in rows start unavailable); the service's own list needs none.
 */
export function pickerModels(
  models: readonly ModelEntry[],
  customModels: string,
  singleService: boolean = SINGLE_SERVICE_MODE,
): ModelEntry[] {
  const rows = singleService ? models : buildModelTable(models, customModels, '', false);
  return offeredModels(rows, singleService);
}

const providerNameOf = (m: ModelEntry) => String(m.provider?.providerName ?? '');

export const modelRef = (name: string, providerName: string) => `${name}@${providerName}`;

/** The chat-model choices grouped under their provider, in table order. */
export function groupedModelOptions(models: readonly ModelEntry[]): ModelOptionGroup[] {
  const groups = new Map<string, ModelOption[]>();
  for (const m of models) {
    const providerName = providerNameOf(m);
    const group = groups.get(providerName) ?? [];
    group.push({ value: modelRef(m.name, providerName), label: m.displayName || m.name });
    groups.set(providerName, group);
  }
  return [...groups].map(([providerName, options]) => ({ providerName, options }));
}

/** The summary-model choices: each labelled with its provider in parentheses. */
export function summaryModelOptions(models: readonly ModelEntry[]): ModelOption[] {
  return models.map((m) => ({
    value: modelRef(m.name, providerNameOf(m)),
    label: `${m.displayName || m.name}(${providerNameOf(m)})`,
  }));
}

/** The value the model picker shows: the configured model when offered, else the first one. */
export function shownModelRef(
  model: string,
  providerName: string,
  groups: readonly ModelOptionGroup[],
): string {
  const current = modelRef(model, providerName);
  const all = groups.flatMap((g) => g.options);
  if (all.some((o) => o.value === current)) return current;
  return all[0]?.value ?? current;
}
