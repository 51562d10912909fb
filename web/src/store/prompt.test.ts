import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LANG_KEY, StoreKey } from '../constants';
import { loadPage, resetStorage, seedEnvelope, settle, whenHydrated } from '../utils/test-page';

// The shape of prompts.json: titles repeat across languages, each list ends with an empty pair.
const LIBRARY = {
  en: [
    ['Linux Terminal', 'I want you to act as a linux terminal.'],
    ['JavaScript Console', 'I want you to act as a javascript console.'],
    ['Travel Guide', ''],
    [],
  ],
  vi: [
    ['Linux Terminal', 'Tôi muốn bạn đóng vai một terminal Linux.'],
    ['Dịch giả', 'Tôi muốn bạn làm dịch giả.'],
    [],
  ],
};

function stubLibrary(answer: () => Promise<Response> = async () => Response.json(LIBRARY)) {
  const fetchMock = vi.fn(answer);
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

/** A page load in the given interface language, once the library has been read. */
async function loadPrompts(lang: 'en' | 'vi' = 'en') {
  localStorage.setItem(LANG_KEY, lang);
  return loadPage(async () => {
    const module = await import('./prompt');
    await whenHydrated(module.usePromptStore);
    await settle();
    return module;
  });
}

const contents = (prompts: { content: string }[]) => prompts.map((p) => p.content);

beforeEach(async () => {
  await resetStorage();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('prompt library loading', () => {
  it.each([
    ['en', ['en-linux', 'en-js', 'vi-linux', 'vi-dich']],
    ['vi', ['vi-linux', 'vi-dich', 'en-linux', 'en-js']],
  ] as const)(
    'lists user prompts, then the %s built-ins first, skipping empty ones but counting them',
    async (lang, builtinOrder) => {
      const fetchMock = stubLibrary();
      const { usePromptStore, SearchService } = await loadPrompts(lang);
      expect(fetchMock).toHaveBeenCalledWith('./prompts.json');
      const byContent: Record<string, string> = {
        [LIBRARY.en[0][1]]: 'en-linux',
        [LIBRARY.en[1][1]]: 'en-js',
        [LIBRARY.vi[0][1]]: 'vi-linux',
        [LIBRARY.vi[1][1]]: 'vi-dich',
      };
      const store = usePromptStore.getState();
      store.add({ title: 'Older', content: 'older' });
      await new Promise((r) => setTimeout(r, 2));
      store.add({ title: 'Newer', content: 'newer' });

      const listed = usePromptStore.getState().search('');
      expect(listed.map((p) => byContent[p.content] ?? p.content)).toEqual([
        'newer',
        'older',
        ...builtinOrder,
      ]);
      expect(SearchService.count.builtin).toBe(7);
      expect(SearchService.ready).toBe(true);
    },
  );

  it('finds the Linux Terminal of each language for "linux term", matching user prompts first', async () => {
    stubLibrary();
    const { usePromptStore } = await loadPrompts('en');
    const store = usePromptStore.getState();
    store.add({ title: 'Recipe', content: 'mine: recipe' });
    store.add({ title: 'Linux terminal tricks', content: 'mine: linux' });

    const found = contents(usePromptStore.getState().search('linux term'));
    expect(found.slice(0, 3)).toEqual(['mine: linux', LIBRARY.en[0][1], LIBRARY.vi[0][1]]);
    expect(found).not.toContain('mine: recipe');
  });

  it('indexes the user prompts stored before the page loaded', async () => {
    stubLibrary();
    await seedEnvelope(
      StoreKey.Prompt,
      {
        counter: 0,
        prompts: {
          abcdefghijklmnopqrstu: {
            id: 'abcdefghijklmnopqrstu',
            title: 'Stored linux notes',
            content: 'stored',
            isUser: true,
            createdAt: 5,
          },
        },
      },
      3,
    );
    const { usePromptStore } = await loadPrompts('en');
    expect(contents(usePromptStore.getState().search('linux'))[0]).toBe('stored');
  });

  it('finds by text only prompts added since start when the library cannot be read', async () => {
    stubLibrary(async () => new Response('missing', { status: 404 }));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await seedEnvelope(
      StoreKey.Prompt,
      {
        counter: 0,
        prompts: {
          stored000000000000000: {
            id: 'stored000000000000000',
            title: 'Linux notes',
            content: 'stored',
            isUser: true,
            createdAt: 5,
          },
        },
      },
      3,
    );
    const { usePromptStore, SearchService } = await loadPrompts('en');
    expect(error).toHaveBeenCalledWith('[Fetch] failed to fetch prompts', expect.anything());
    usePromptStore.getState().add({ title: 'Linux later', content: 'added' });

    expect(SearchService.count.builtin).toBe(0);
    expect(contents(usePromptStore.getState().search('linux'))).toEqual(['added']);
    expect(contents(usePromptStore.getState().search(''))).toEqual(['added', 'stored']);
  });
});

describe('user prompt changes', () => {
  beforeEach(() => {
    stubLibrary(async () => Response.json({ en: [], vi: [] }));
  });

  it('keeps the user index in step with edits and removals', async () => {
    const { usePromptStore } = await loadPrompts();
    const id = usePromptStore.getState().add({ title: 'Linux tips', content: 'v1' });
    usePromptStore.getState().updatePrompt(id, { title: 'Cooking tips', content: 'v2' });
    const search = (text: string) => contents(usePromptStore.getState().search(text));

    expect(search('linux')).toEqual([]);
    expect(search('cooking')).toEqual(['v2']);
    expect(usePromptStore.getState().get(id)).toMatchObject({
      title: 'Cooking tips',
      isUser: true,
    });

    usePromptStore.getState().updatePrompt(id, (p) => {
      p.content = 'v3';
    });
    expect(search('cooking')).toEqual(['v3']);

    const counter = usePromptStore.getState().counter;
    usePromptStore.getState().remove(id);
    expect(search('cooking')).toEqual([]);
    expect(usePromptStore.getState().getUserPrompts()).toEqual([]);
    expect(usePromptStore.getState().counter).toBe(counter + 1);
  });

  it('stores an edit of an unknown id as a new user prompt', async () => {
    const { usePromptStore } = await loadPrompts();
    usePromptStore.getState().updatePrompt('fresh', { title: 'Fresh' });
    expect(usePromptStore.getState().getUserPrompts()).toEqual([
      { id: 'fresh', title: 'Fresh', content: '', isUser: true, createdAt: expect.any(Number) },
    ]);
  });

  it('gives prompts of a version-2 store new ids that edit and remove still reach', async () => {
    await seedEnvelope(
      StoreKey.Prompt,
      {
        counter: 3,
        prompts: {
          1: { id: 1, title: 'First', content: 'one', isUser: true, createdAt: 2 },
          2: { id: 2, title: 'Second', content: 'two', isUser: true, createdAt: 1 },
        },
      },
      2,
    );
    const { usePromptStore } = await loadPrompts();
    const [first, second] = usePromptStore.getState().getUserPrompts();
    expect([first.content, second.content]).toEqual(['one', 'two']);
    expect(first.id).toMatch(/^[\w-]{21}$/);
    expect(first.id).not.toBe(second.id);

    usePromptStore.getState().updatePrompt(first.id, { content: 'one, edited' });
    usePromptStore.getState().remove(second.id);
    expect(usePromptStore.getState().getUserPrompts()).toEqual([
      expect.objectContaining({ id: first.id, content: 'one, edited' }),
    ]);
  });
});
