import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { StoreKey } from '../constants';
import {
  getKeyval,
  loadPage,
  resetStorage,
  seedEnvelope,
  settle,
  whenHydrated,
} from '../utils/test-page';
import type { BuiltinMaskEntry } from './mask';

function builtinEntry(name: string, lang: string, createdAt: number): BuiltinMaskEntry {
  return {
    avatar: '1f47e',
    name,
    context: [{ id: `${name}-0`, role: 'system', content: 'You are helpful.', date: '' }],
    modelConfig: { model: 'gpt-4', temperature: 0.3, max_tokens: 2000 },
    lang,
    builtin: true,
    createdAt,
  };
}

const MASK_FILE = {
  en: [
    builtinEntry('GitHub Copilot', 'en', 1688899480410),
    builtinEntry('CAN', 'en', 1688899480412),
  ],
  vi: [builtinEntry('Trợ lý lập trình', 'vi', 1688899480410)],
};

function stubFetch(answer: () => Promise<Response>) {
  const fetchMock = vi.fn(answer);
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

async function loadMasks() {
  return loadPage(async () => {
    const mask = await import('./mask');
    const { useAppConfig } = await import('./config');
    await whenHydrated(mask.useMaskStore);
    await whenHydrated(useAppConfig);
    await settle();
    return { ...mask, useAppConfig };
  });
}

beforeEach(async () => {
  await resetStorage();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('built-in masks', () => {
  it('numbers the English masks first, from 100000, and fetches the file once', async () => {
    const fetchMock = stubFetch(async () => Response.json(MASK_FILE));
    const { loadBuiltinMasks, BUILTIN_MASK_STORE } = await loadMasks();
    await Promise.all([loadBuiltinMasks(), loadBuiltinMasks()]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(fetchMock).toHaveBeenCalledWith('/masks.json');
    expect(BUILTIN_MASK_STORE.all().map((m) => [m.id, m.name, m.builtin])).toEqual([
      [100000, 'GitHub Copilot', true],
      [100001, 'CAN', true],
      [100002, 'Trợ lý lập trình', true],
    ]);
    expect(BUILTIN_MASK_STORE.get('100002')?.name).toBe('Trợ lý lập trình');
    expect(BUILTIN_MASK_STORE.get('')).toBeUndefined();
  });

  it.each([
    ['a network failure', () => Promise.reject(new TypeError('Load failed'))],
    ['a missing file', async () => new Response('not found', { status: 404 })],
    ['a file that is not JSON', async () => new Response('<html>')],
  ])('offers only user masks after %s', async (_case, answer) => {
    stubFetch(answer);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { loadBuiltinMasks, useMaskStore } = await loadMasks();
    await loadBuiltinMasks();
    expect(error).toHaveBeenCalledWith('[Fetch] failed to fetch masks', expect.anything());
    const own = useMaskStore.getState().create({ name: 'Mine' });
    expect(
      useMaskStore
        .getState()
        .getAll()
        .map((m) => m.id),
    ).toEqual([own.id]);
  });
});

describe('MaskStore.getAll', () => {
  beforeEach(() => {
    stubFetch(async () => Response.json(MASK_FILE));
  });

  async function withUserMasks() {
    const page = await loadMasks();
    await page.loadBuiltinMasks();
    const store = page.useMaskStore.getState();
    const older = store.create({ name: 'Older', createdAt: 1000 });
    const newer = store.create({ name: 'Newer', createdAt: 2000 });
    return { ...page, older, newer };
  }

  it.each([
    ['en' as const, ['Newer', 'Older', 'GitHub Copilot', 'CAN']],
    ['vi' as const, ['Newer', 'Older', 'Trợ lý lập trình']],
  ])(
    'in the %s interface lists user masks newest first, then that language’s built-ins unless hidden',
    async (lang, expected) => {
      const { useMaskStore, useAppConfig } = await withUserMasks();
      // The user's own masks show whatever language they were made in.
      useMaskStore
        .getState()
        .updateMask(
          useMaskStore.getState().getAll(lang)[0].id,
          (m) => void (m.lang = lang === 'en' ? 'vi' : 'en'),
        );
      const names = () =>
        useMaskStore
          .getState()
          .getAll(lang)
          .map((m) => m.name);
      expect(names()).toEqual(expected);
      useAppConfig.setState({ hideBuiltinMasks: true });
      expect(names()).toEqual(['Newer', 'Older']);
    },
  );

  it('fills the model settings a built-in mask leaves out from the current configuration', async () => {
    const { useMaskStore, useAppConfig } = await withUserMasks();
    useAppConfig.setState((s) => ({
      modelConfig: { ...s.modelConfig, top_p: 0.42, temperature: 1.1, providerName: 'OpenAI' },
    }));
    const copilot = useMaskStore
      .getState()
      .getAll()
      .find((m) => m.name === 'GitHub Copilot')!;
    // masks.json leaves out the fields a chat needs; the built-in keeps its own settings.
    expect(copilot).toMatchObject({ syncGlobalConfig: false, plugin: [] });
    expect(copilot.modelConfig).toMatchObject({
      top_p: 0.42, // from the configuration
      temperature: 0.3, // the mask's own
      model: 'gpt-4',
      providerName: 'KivoAPI',
    });
  });

  it('names the service as provider of every mask it hands out or changes', async () => {
    const { useMaskStore } = await withUserMasks();
    const store = useMaskStore.getState();
    const mask = store.create({ name: 'Translator' });
    expect(mask.modelConfig.providerName).toBe('KivoAPI');

    // A mask stored by a build that allowed other providers.
    useMaskStore.setState((s) => ({
      masks: {
        ...s.masks,
        [mask.id]: { ...mask, modelConfig: { ...mask.modelConfig, providerName: 'Anthropic' } },
      },
    }));
    expect(useMaskStore.getState().get(mask.id)?.modelConfig.providerName).toBe('KivoAPI');
    expect(
      useMaskStore
        .getState()
        .getAll()
        .every((m) => m.modelConfig.providerName === 'KivoAPI'),
    ).toBe(true);

    useMaskStore.getState().updateMask(mask.id, (m) => {
      m.name = 'Translator (vi)';
      m.modelConfig.providerName = 'Google';
    });
    expect(useMaskStore.getState().masks[mask.id]).toMatchObject({
      name: 'Translator (vi)',
      modelConfig: { providerName: 'KivoAPI' },
    });
  });

  it('leaves the store alone when updating or deleting an unknown mask', async () => {
    const { useMaskStore, older, newer } = await withUserMasks();
    const before = useMaskStore.getState().masks;
    useMaskStore.getState().updateMask('missing', { name: 'x' });
    expect(useMaskStore.getState().masks).toBe(before);
    useMaskStore.getState().delete(older.id);
    expect(Object.keys(useMaskStore.getState().masks)).toEqual([newer.id]);
  });
});

describe('MaskStore migrations', () => {
  beforeEach(() => {
    stubFetch(async () => Response.json({ en: [], vi: [] }));
  });

  const storedMask = (id: string | number, name: string) => ({
    ...builtinEntry(name, 'en', 1),
    syncGlobalConfig: true,
    plugin: [],
    builtin: false,
    id,
  });

  it('gives masks of a version-2 store new ids and keys them by those ids', async () => {
    await seedEnvelope(
      StoreKey.Mask,
      { masks: { 0: storedMask(0, 'First'), 1: storedMask(1, 'Second') } },
      2,
    );
    const { useMaskStore } = await loadMasks();
    const masks = useMaskStore.getState().masks;
    const entries = Object.entries(masks);
    expect(entries.map(([, m]) => m.name).sort()).toEqual(['First', 'Second']);
    for (const [key, mask] of entries) {
      expect(mask.id).toMatch(/^[\w-]{21}$/);
      expect(key).toBe(mask.id);
    }
    const saved = JSON.parse((await getKeyval(StoreKey.Mask))!);
    expect(saved.version).toBe(3.1);
    expect(Object.keys(saved.state.masks).sort()).toEqual(Object.keys(masks).sort());
  });

  it('re-keys a version-3 store by the ids its masks already carry', async () => {
    await seedEnvelope(
      StoreKey.Mask,
      { masks: { stale: storedMask('abcdefghijklmnopqrstu', 'Kept') } },
      3,
    );
    const { useMaskStore } = await loadMasks();
    expect(useMaskStore.getState().masks).toEqual({
      abcdefghijklmnopqrstu: expect.objectContaining({ id: 'abcdefghijklmnopqrstu', name: 'Kept' }),
    });
  });
});
