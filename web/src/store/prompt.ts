// The prompt library: the user's prompts, stored, and the built-in ones read from prompts.json.
import { StoreKey, STORE_VERSION } from '../constants';
import { getLang } from '../locales/lang';
import { newId } from '../utils/id';
import { createPersistStore } from './persist';
import {
  readPromptLibrary,
  SearchService,
  type Prompt,
  type PromptLibraryFile,
} from './prompt-search';

export { SearchService, type Prompt } from './prompt-search';

export const PROMPT_LIBRARY_URL = './prompts.json';

export interface PromptState {
  counter: number;
  prompts: Record<string, Prompt>;
}

export type PromptChange = Partial<Prompt> | ((prompt: Prompt) => void);

/**
 * Where a user prompt is stored: under its id, or, for prompts given new ids by a migration,
 * under the old key.
 */
function storedKeyOf(prompts: Record<string, Prompt>, id: string): string | undefined {
  if (prompts[id]) return id;
  return Object.keys(prompts).find((key) => prompts[key]?.id === id);
}

function newestFirst(prompts: Record<string, Prompt>): Prompt[] {
  return Object.values(prompts).sort((a, b) => (b.createdAt ?? 0) - (a.createdAt ?? 0));
}

/** Before 3 ids were small counters that collided across devices. */
export function migratePromptState(persisted: unknown, version: number): PromptState {
  const state = { counter: 0, prompts: {}, ...(persisted as Partial<PromptState> | null) };
  if (version < 3) {
    state.prompts = Object.fromEntries(
      Object.entries(state.prompts ?? {}).map(([key, prompt]) => [key, { ...prompt, id: newId() }]),
    );
  }
  return state;
}

const initialPromptState: PromptState = { counter: 0, prompts: {} };

export const usePromptStore = createPersistStore(
  initialPromptState,
  (set, get) => ({
    add(prompt: Pick<Prompt, 'title' | 'content'> & Partial<Prompt>): string {
      const stored: Prompt = { ...prompt, id: newId(), isUser: true, createdAt: Date.now() };
      SearchService.add(stored);
      set((state) => ({ prompts: { ...state.prompts, [stored.id]: stored } }));
      return stored.id;
    },

    get(id: string): Prompt | undefined {
      const prompts = get().prompts;
      const key = storedKeyOf(prompts, id);
      if (key !== undefined) return prompts[key];
      return SearchService.builtinPrompts.find((prompt) => prompt.id === id);
    },

    remove(id: string): void {
      const prompts = { ...get().prompts };
      delete prompts[id];
      const sameId = storedKeyOf(prompts, id);
      if (sameId !== undefined) delete prompts[sameId];
      SearchService.remove(id);
      set((state) => ({ prompts, counter: state.counter + 1 }));
    },

    getUserPrompts(): Prompt[] {
      return newestFirst(get().prompts);
    },

    updatePrompt(id: string, change: PromptChange): void {
      const prompts = { ...get().prompts };
      const key = storedKeyOf(prompts, id);
      // A prompt not stored yet becomes a user prompt like one that was added.
      const prompt: Prompt =
        key !== undefined
          ? { ...prompts[key] }
          : { id, title: '', content: '', isUser: true, createdAt: Date.now() };
      SearchService.remove(id);
      const changed =
        typeof change === 'function' ? (change(prompt), prompt) : { ...prompt, ...change };
      // Moved to its own id, so that a migrated prompt is not kept twice.
      if (key !== undefined) delete prompts[key];
      prompts[id] = changed;
      SearchService.add(changed);
      set({ prompts });
    },

    /** An empty text lists everything; any other text only the prompts whose titles match. */
    search(text: string): Prompt[] {
      if (text.length === 0)
        return [...newestFirst(get().prompts), ...SearchService.builtinPrompts];
      return SearchService.search(text);
    },
  }),
  {
    name: StoreKey.Prompt,
    version: STORE_VERSION[StoreKey.Prompt],
    migrate: migratePromptState,
    // Not awaited: the store counts as loaded without waiting for the library file.
    onHydrated: (store) => {
      void loadPromptLibrary(() => newestFirst(store.getState().prompts));
    },
  },
);

/**
 * Fills the search indexes from prompts.json. A file that cannot be read leaves them empty, so
 * that only prompts added or edited later are found by text.
 */
export async function loadPromptLibrary(userPrompts: () => Prompt[]): Promise<void> {
  let file: PromptLibraryFile;
  try {
    const response = await fetch(PROMPT_LIBRARY_URL);
    if (!response.ok) throw new Error(`${PROMPT_LIBRARY_URL}: ${response.status}`);
    file = (await response.json()) as PromptLibraryFile;
  } catch (error) {
    console.error('[Fetch] failed to fetch prompts', error);
    return;
  }
  const { prompts, elementCount } = readPromptLibrary(file ?? {}, getLang());
  SearchService.count.builtin = elementCount;
  SearchService.init(prompts, userPrompts());
}

export type PromptStore = ReturnType<typeof usePromptStore.getState>;
