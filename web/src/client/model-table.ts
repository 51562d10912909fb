import type { ModelEntry } from './models';
import { SINGLE_SERVICE_MODE } from './providers';

/** Splits "name@provider" at the last "@"; the name may itself contain "@". */
export function splitModelRef(ref: string): [string, string | undefined] {
  const at = ref.lastIndexOf('@');
  if (at < 0) return [ref, undefined];
  return [ref.slice(0, at), ref.slice(at + 1)];
}

export function modelKey(row: Pick<ModelEntry, 'name' | 'provider'>): string {
  return `${row.name}@${row.provider?.id}`;
}

// Custom rows get stable negative orders so that they sort ahead of every built-in provider
// and keep their place for the life of the page.
const customSeq = new Map<string, number>();
function customSequence(key: string): number {
  let value = customSeq.get(key);
  if (value === undefined) {
    value = -1000 + customSeq.size;
    customSeq.set(key, value);
  }
  return value;
}

function applyCustomItem(table: Map<string, ModelEntry>, rawItem: string): void {
  const available = !rawItem.startsWith('-');
  const item = rawItem.startsWith('+') || rawItem.startsWith('-') ? rawItem.slice(1) : rawItem;
  const eq = item.indexOf('=');
  const ref = eq < 0 ? item : item.slice(0, eq);
  const displayName = eq < 0 ? undefined : item.slice(eq + 1);

  if (ref === 'all') {
    for (const row of table.values()) row.available = available;
    return;
  }

  const [name, providerId] = splitModelRef(ref);
  let matched = 0;
  for (const [key, row] of table) {
    const [keyName, keyProvider] = splitModelRef(key);
    if (keyName !== name || (providerId !== undefined && keyProvider !== providerId)) continue;
    matched += 1;
    row.available = available;
    if (row.provider?.id === 'bytedance') {
      // ByteDance addresses models by endpoint id: the display part is what is sent.
      const former = row.name;
      row.name = displayName ?? row.name;
      row.displayName = former;
    } else if (displayName) {
      row.displayName = displayName;
    }
  }
  if (matched > 0) return;

  const providerName = providerId ?? name;
  let rowName = name;
  let rowDisplayName = displayName ?? name;
  if (displayName && providerName === 'ByteDance') {
    [rowName, rowDisplayName] = [rowDisplayName, rowName];
  }
  const row: ModelEntry = {
    name: rowName,
    displayName: rowDisplayName,
    available,
    provider: {
      id: providerName.toLowerCase(),
      providerName,
      providerType: 'custom',
      sorted: customSequence(providerName),
    },
    sorted: 0,
  };
  const key = modelKey(row);
  row.sorted = customSequence(key);
  table.set(key, row);
}

/** The rows the model pickers offer, with the default marked, in display order. */
export function buildModelTable(
  models: readonly ModelEntry[],
  customModels: string,
  defaultModel: string,
  singleServiceMode: boolean = SINGLE_SERVICE_MODE,
): ModelEntry[] {
  const table = new Map<string, ModelEntry>();
  for (const model of models) {
    const row: ModelEntry = {
      ...model,
      provider: model.provider ? { ...model.provider } : undefined,
      displayName: model.displayName || model.name,
    };
    table.set(modelKey(row), row);
  }

  if (!singleServiceMode) applyCustomModels(table, customModels);

  if (defaultModel) {
    if (defaultModel.includes('@')) {
      const row = table.get(defaultModel);
      if (row) row.isDefault = true;
    } else {
      for (const row of table.values()) {
        if (row.available && row.name === defaultModel) {
          row.isDefault = true;
          break;
        }
      }
    }
  }

  return [...table.values()].sort((a, b) => {
    if (!a.provider || !b.provider) return a.sorted - b.sorted;
    return a.provider.sorted - b.provider.sorted || a.sorted - b.sorted;
  });
}

/** Applies a comma-separated custom list ("-all,+gpt-4o@openai=GPT Four", …) to the rows. */
export function applyCustomModels(table: Map<string, ModelEntry>, customModels: string): void {
  for (const item of customModels.split(',')) {
    if (item) applyCustomItem(table, item);
  }
}
