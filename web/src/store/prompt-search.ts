// The prompt library's title search: one index over the built-in prompts, one over the user's.
import Fuse, { type IFuseOptions } from 'fuse.js';
import type { Lang } from '../locales/lang';
import { newId } from '../utils/id';

export interface Prompt {
  id: string;
  isUser?: boolean;
  title: string;
  content: string;
  createdAt: number;
}

export const PROMPT_SEARCH_OPTIONS: IFuseOptions<Prompt> = {
  keys: ['title'],
  isCaseSensitive: false,
  // 0 demands an exact match, 1 matches anything.
  threshold: 0.6,
  // Matches are expected at the start of the title; one 60 characters in is the farthest kept.
  location: 0,
  distance: 100,
  ignoreLocation: false,
  minMatchCharLength: 1,
  shouldSort: true,
};

/** prompts.json: per language, [title, content] pairs; a pair may be empty. */
export type PromptLibraryFile = Partial<Record<Lang, unknown[]>>;

/** The library's usable prompts in search order, and how many elements the file holds. */
export function readPromptLibrary(
  file: PromptLibraryFile,
  lang: Lang,
): { prompts: Prompt[]; elementCount: number } {
  const order: Lang[] = lang === 'vi' ? ['vi', 'en'] : ['en', 'vi'];
  const elements = order.flatMap((key) => (Array.isArray(file[key]) ? file[key] : []));
  const now = Date.now();
  const prompts: Prompt[] = [];
  for (const element of elements) {
    if (!Array.isArray(element)) continue;
    const [title, content] = element as unknown[];
    if (typeof title !== 'string' || typeof content !== 'string' || !title || !content) continue;
    prompts.push({ id: newId(), title, content, createdAt: now });
  }
  return { prompts, elementCount: elements.length };
}

// Fuse keeps and changes the array it is given, so each index gets its own copy.
export const SearchService = {
  ready: false,
  builtinEngine: new Fuse<Prompt>([], PROMPT_SEARCH_OPTIONS),
  userEngine: new Fuse<Prompt>([], PROMPT_SEARCH_OPTIONS),
  count: { builtin: 0 },
  builtinPrompts: [] as Prompt[],

  /** Fills both indexes; only the first call of a page load counts. */
  init(builtinPrompts: Prompt[], userPrompts: Prompt[]): void {
    if (this.ready) return;
    this.builtinPrompts = [...builtinPrompts];
    this.builtinEngine.setCollection([...builtinPrompts]);
    this.userEngine.setCollection([...userPrompts]);
    this.ready = true;
  },

  remove(id: string): void {
    this.userEngine.remove((prompt) => prompt.id === id);
  },

  add(prompt: Prompt): void {
    this.userEngine.add(prompt);
  },

  /** Matching user prompts first, then matching built-ins, each best first. */
  search(text: string): Prompt[] {
    const userResults = this.userEngine.search(text);
    const builtinResults = this.builtinEngine.search(text);
    return [...userResults, ...builtinResults].map((result) => result.item);
  },
};
