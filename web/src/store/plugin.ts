import { StoreKey, STORE_VERSION } from '../constants';
import type { FunctionTable, ToolDefinition } from '../client/stream-engine';
import { newId } from '../utils/id';
import { useAccessStore } from './access';
import { createPersistStore } from './persist';
import {
  buildPluginTools,
  parsePluginDocument,
  type AuthLocation,
  type AuthType,
  type PluginTools,
} from './plugin-tools';

export interface Plugin {
  id: string;
  title: string;
  version: string;
  content: string;
  builtin: boolean;
  createdAt: number;
  authType?: AuthType;
  authHeader?: string;
  authToken?: string;
  authLocation?: AuthLocation;
}

export interface BuiltinPluginEntry {
  id: string;
  name: string;
  schema: string;
}

const BUILTIN_LIST_URL = './plugins.json';
const DALLE_PLUGIN_ID = 'dalle3';

// Parsed documents, once per page: building the tools is the costly part.
const toolCache = new Map<string, PluginTools>();

function createPlugin(fields: Partial<Plugin> = {}): Plugin {
  return {
    id: newId(),
    title: '',
    version: '1.0.0',
    content: '',
    builtin: false,
    createdAt: Date.now(),
    authLocation: 'header',
    ...fields,
  };
}

function pluginAuth(plugin: Plugin) {
  const openaiKey = useAccessStore.getState().openaiApiKey;
  if (plugin.id === DALLE_PLUGIN_ID && !plugin.authToken && openaiKey) {
    return { ...plugin, authType: 'bearer' as const, authToken: openaiKey };
  }
  return plugin;
}

function toolsOf(plugin: Plugin): PluginTools {
  let cached = toolCache.get(plugin.id);
  if (!cached) {
    cached = buildPluginTools(plugin.content, pluginAuth(plugin));
    toolCache.set(plugin.id, cached);
  }
  return cached;
}

export const usePluginStore = createPersistStore(
  { plugins: {} as Record<string, Plugin> },
  (set, get) => ({
    create(fields: Partial<Plugin> = {}): Plugin {
      const plugin = createPlugin({ ...fields, builtin: false });
      if (fields.id) plugin.id = fields.id;
      set(() => ({ plugins: { ...get().plugins, [plugin.id]: plugin } }));
      return plugin;
    },

    updatePlugin(id: string, change: (plugin: Plugin) => void): void {
      const current = get().plugins[id];
      if (!current) return;
      const plugin = { ...current };
      change(plugin);
      toolCache.delete(id);
      set(() => ({ plugins: { ...get().plugins, [id]: plugin } }));
    },

    delete(id: string): void {
      const plugins = { ...get().plugins };
      delete plugins[id];
      toolCache.delete(id);
      set(() => ({ plugins }));
    },

    get(id: string): Plugin | undefined {
      return get().plugins[id];
    },

    getAll(): Plugin[] {
      return Object.values(get().plugins).sort((a, b) => b.createdAt - a.createdAt);
    },

    /** Tool definitions and functions of the named plugins; unusable documents are skipped. */
    getAsTools(ids: string[]): [ToolDefinition[], FunctionTable] {
      const tools: ToolDefinition[] = [];
      const functions: FunctionTable = {};
      for (const id of ids) {
        const plugin = get().plugins[id];
        if (!plugin) continue;
        try {
          const built = toolsOf(plugin);
          tools.push(...built.tools);
          Object.assign(functions, built.functions);
        } catch (error) {
          console.error('[Plugin] unusable document', id, error);
        }
      }
      return [tools, functions];
    },
  }),
  {
    name: StoreKey.Plugin,
    version: STORE_VERSION[StoreKey.Plugin],
    async onHydrated(store) {
      await installBuiltinPlugins(store);
    },
  },
);

type PluginStoreApi = typeof usePluginStore;

async function fetchText(url: string): Promise<string> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return response.text();
}

/** Adds the built-in plugins not stored yet; a schema that cannot be had is left for later. */
export async function installBuiltinPlugins(store: PluginStoreApi): Promise<void> {
  let entries: BuiltinPluginEntry[];
  try {
    entries = JSON.parse(await fetchText(BUILTIN_LIST_URL)) as BuiltinPluginEntry[];
  } catch (error) {
    console.warn('[Plugin] built-in list unavailable', error);
    return;
  }
  await Promise.all(
    entries
      .filter((entry) => !store.getState().plugins[entry.id])
      .map(async (entry) => {
        try {
          const content = await fetchText(entry.schema);
          const info = (
            parsePluginDocument(content) as { info?: { title?: string; version?: string } }
          ).info;
          const plugin = createPlugin({
            id: entry.id,
            content,
            builtin: true,
            title: info?.title ?? entry.name,
            version: info?.version ?? '1.0.0',
          });
          store.setState((state) => ({ plugins: { ...state.plugins, [plugin.id]: plugin } }));
        } catch (error) {
          console.warn('[Plugin] built-in schema unavailable', entry.id, error);
        }
      }),
  );
}

export type PluginStore = ReturnType<typeof usePluginStore.getState>;
