// A few prompts from the prompt library to start an empty chat from, in the interface language.
import { getLang } from '../locales/lang';
import { PROMPT_LIBRARY_URL } from './prompt';
import {
  readPromptLibrary,
  SearchService,
  type Prompt,
  type PromptLibraryFile,
} from './prompt-search';

export const EXAMPLE_COUNT = 4;
// The library groups related prompts; every tenth gives examples of different kinds.
const SPACING = 10;

/** Examples from the start of the library, which holds the interface language's prompts first. */
export function pickExamples(library: Prompt[], count = EXAMPLE_COUNT): Prompt[] {
  const picked: Prompt[] = [];
  for (let i = 0; picked.length < count && i < library.length; i += SPACING)
    picked.push(library[i]);
  return picked;
}

/** The examples, from the loaded library or, while it is still loading, from its file. */
export async function examplePrompts(): Promise<Prompt[]> {
  if (SearchService.builtinPrompts.length > 0) return pickExamples(SearchService.builtinPrompts);
  try {
    const response = await fetch(PROMPT_LIBRARY_URL);
    if (!response.ok) return [];
    const file = (await response.json()) as PromptLibraryFile;
    return pickExamples(readPromptLibrary(file ?? {}, getLang()).prompts);
  } catch {
    return [];
  }
}
