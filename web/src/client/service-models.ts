// The service's model list as the page keeps it: table rows, and each model's raw entry for
// the reasoning-effort default.
import type { ModelEntry } from './models';
import { ServiceProvider } from './providers';

export interface ServiceModel {
  id?: unknown;
  display_name?: unknown;
  default_level?: unknown;
  effort?: { default?: unknown };
  [field: string]: unknown;
}

/** Raw entries of the last successful model list, by model id. */
export const serviceModelInfo = new Map<string, ServiceModel>();

export const EFFORT_LEVELS = ['none', 'low', 'medium', 'high', 'max'] as const;

const SERVICE_PROVIDER = {
  id: 'kivoapi',
  providerName: ServiceProvider.KivoAPI,
  providerType: 'kivoapi',
  sorted: 0,
};

/** "deepseek-v3" → "Deepseek V3". */
export function prettyModelName(id: string): string {
  return id
    .split('-')
    .filter(Boolean)
    .map((piece) =>
      /^v\d+$/i.test(piece) ? piece.toUpperCase() : piece[0].toUpperCase() + piece.slice(1),
    )
    .join(' ');
}

/** Table rows for a service list, in its order; entries without an id are skipped. */
export function serviceModelRows(list: ServiceModel[]): ModelEntry[] {
  return list
    .filter((entry) => typeof entry?.id === 'string' && entry.id)
    .map((entry, i) => {
      const id = entry.id as string;
      const display = typeof entry.display_name === 'string' ? entry.display_name : '';
      return {
        name: id,
        displayName: display || prettyModelName(id),
        available: true,
        sorted: 1000 + i,
        provider: { ...SERVICE_PROVIDER },
      };
    });
}

export function rememberServiceModels(list: ServiceModel[]): void {
  serviceModelInfo.clear();
  for (const entry of list) {
    if (typeof entry?.id === 'string' && entry.id) serviceModelInfo.set(entry.id, entry);
  }
}

function asLevel(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  return (EFFORT_LEVELS as readonly string[]).includes(value) ? value : undefined;
}

/** The effort sent with every service request: the user's choice, else the model's default. */
export function reasoningEffort(
  config: { effort?: unknown; reasoning_effort?: unknown },
  model: string,
  info: Map<string, ServiceModel> = serviceModelInfo,
): string {
  const chosen = config.effort ?? config.reasoning_effort;
  if (typeof chosen === 'string') {
    const level = asLevel(chosen.toLowerCase());
    if (level) return level;
  }
  const entry = info.get(model);
  return asLevel(entry?.default_level) ?? asLevel(entry?.effort?.default) ?? 'medium';
}
