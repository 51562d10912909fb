import { afterEach, describe, expect, it, vi } from 'vitest';
import en from './en';
import vi_ from './vi';
import { buildLocale, getISOLang } from './index';
import { chooseLang, detectLang } from './lang';
import { mergeTables } from './merge';

describe('choosing the language', () => {
  it.each([
    ['vi', 'en-US', 'vi'],
    ['en', 'vi-VN', 'en'],
    ['fr', 'vi-VN', 'vi'],
    [null, 'vi-VN', 'vi'],
    [null, 'vi', 'vi'],
    [null, 'en-GB', 'en'],
    [null, 'de-DE', 'en'],
    [null, '', 'en'],
    [null, 'not a locale!', 'en'],
  ])('stored %j with the web view on %j gives %s', (stored, preferred, expected) => {
    expect(chooseLang(stored, preferred)).toBe(expected);
  });

  it('a region that is a known code wins over the language', () => {
    // "en-VN" is not Vietnamese by language, nor is "vn" a code we know; "en" applies.
    expect(detectLang('en-VN')).toBe('en');
    expect(detectLang('fr-VI')).toBe('vi');
  });

  it('document tags', () => {
    expect([getISOLang('en'), getISOLang('vi'), getISOLang('xx')]).toEqual([
      'en-US',
      'vi-VN',
      'xx',
    ]);
  });
});

describe('text tables', () => {
  it('Vietnamese texts lie over English ones and missing entries show in English', () => {
    const table = buildLocale('vi');
    expect(table.Home.DeleteToast).toBe('Đã xóa cuộc trò chuyện');
    expect(table.Chat.Commands.fork).toBe('Copy Chat');
    expect(table.Chat.Actions.Speech).toBe('Play');
    expect(table.Store.Prompt.History('x')).toBe(
      'Đây là tóm tắt cuộc trò chuyện lịch sử như tiền đề: x',
    );
    expect(table.Settings.Sync.Overview({ chat: 1, message: 2, prompt: 3, mask: 4 })).toBe(
      '1 cuộc trò chuyện, 2 tin nhắn, 3 lệnh, 4 mặt nạ',
    );
  });

  it('the English table is used whole for English', () => {
    expect(buildLocale('en')).toEqual(en);
    expect(en.Settings.Sync.Overview({ chat: 1, message: 2, prompt: 3, mask: 4 })).toBe(
      '1 chat, 2 messages, 3 prompts, 4 masks',
    );
    expect(en.KivoAPI.Connect.Connected('')).toBe('Connected to KivoAPI account');
  });

  it('keeps all 27 sections in both languages', () => {
    expect(Object.keys(buildLocale('vi'))).toEqual(Object.keys(en));
    expect(Object.keys(en)).toHaveLength(27);
    expect(Object.keys(vi_).every((section) => section in en)).toBe(true);
  });

  it('merges nested sections key by key without touching the base', () => {
    const base = { A: { x: 'x', y: { z: 'z', w: 'w' } }, B: 'b' };
    const merged = mergeTables(base, { A: { y: { z: 'Z' } } });
    expect(merged).toEqual({ A: { x: 'x', y: { z: 'Z', w: 'w' } }, B: 'b' });
    expect(base.A.y.z).toBe('z');
  });
});

// Every leaf of a table with its dotted path, e.g. ["Chat.Send", "Send"].
function leaves(table: object, prefix = ''): [string, unknown][] {
  return Object.entries(table).flatMap(([key, value]) =>
    typeof value === 'object' && value !== null
      ? leaves(value as object, `${prefix}${key}.`)
      : [[`${prefix}${key}`, value] as [string, unknown]],
  );
}

describe('the Vietnamese table', () => {
  const english = new Map(leaves(en));
  const vietnamese = new Map(leaves(vi_));

  it('translates every text except the ones meant to stay English', () => {
    const untranslated = [...english.keys()].filter((path) => !vietnamese.has(path));
    expect(untranslated).toEqual([
      'Chat.Actions.Speech',
      'Chat.Actions.StopSpeech',
      'Chat.Commands.fork',
      'Settings.Lang.Name',
    ]);
    expect([...vietnamese.keys()].filter((path) => !english.has(path))).toEqual([]);
  });

  it('holds no English text copied over, apart from names, codes and examples', () => {
    const sameInBothLanguages = new Set([
      'JSON',
      'MCP',
      'Plugin',
      'Basic',
      'Bearer',
      'Token',
      'Header',
      'Anime',
      'API Key',
      'marlo-web',
      'model1,model2,model3',
      'https://example.com/dav/',
      'https://example.upstash.io',
      'KivoAPI: auto / none / low / medium / high / max',
    ]);
    const copied = [...vietnamese]
      .filter(([path, text]) => typeof text === 'string' && text === english.get(path))
      .filter(([, text]) => !sameInBothLanguages.has(text as string))
      .map(([path]) => path);
    expect(copied).toEqual([]);
  });

  it('text functions take the same values in both languages', () => {
    const mismatched = [...vietnamese]
      .filter(([, text]) => typeof text === 'function')
      .filter(([path, text]) => {
        const base = english.get(path);
        return typeof base !== 'function' || base.length !== (text as () => string).length;
      })
      .map(([path]) => path);
    expect(mismatched).toEqual([]);
  });

  it.each([
    ['Settings.Access.SaasStart.Label', ' (Lựa chọn tiết kiệm nhất)'],
    ['Settings.Access.KivoAPI.Endpoint.SubTitle', 'Ví dụ: '],
    ['Settings.Lang.Name', 'Language'],
  ])('%s reads %j', (path, expected) => {
    expect(leaves(buildLocale('vi')).find(([key]) => key === path)?.[1]).toBe(expected);
  });

  it('texts that follow a word or a number keep the blank between them', () => {
    // "KivoAPI(Lựa chọn…" and "Ví dụ:https://…" are what the screens built from these.
    const table = buildLocale('vi');
    const joined = [
      table.Settings.Access.SaasStart.Title + table.Settings.Access.SaasStart.Label,
      table.Settings.Access.KivoAPI.Endpoint.SubTitle + 'https://kivoapi.com/v1',
    ];
    expect(joined.filter((text) => /\S\(|:(?!\/\/)\S/.test(text))).toEqual([]);
  });

  it.each(['en', 'vi'] as const)(
    'the %s table uses only the punctuation every font has, spaced as the language spaces it',
    (lang) => {
      // Full-width forms show as boxes in the page's fonts; "a:b" and "a(b" lack a blank.
      const slips = leaves(buildLocale(lang))
        .map(([path, text]) => [path, typeof text === 'function' ? text(1, 1) : text])
        .filter(
          ([, text]) =>
            typeof text === 'string' && /[\uFF00-\uFFEF]|\p{L}[(]|\p{L}[:;,]\p{L}/u.test(text),
        );
      expect(slips).toEqual([]);
    },
  );
});

describe('counts', () => {
  const english = buildLocale('en');
  it.each([
    [english.ChatItem.ChatItemCount, [0, 1, 2], ['0 messages', '1 message', '2 messages']],
    [english.Chat.SubTitle, [1, 3], ['1 message', '3 messages']],
    [english.Home.ChatPanel.Count, [1, 2], ['1 chat', '2 chats']],
    [english.KivoAPI.Connect.ModelsLoaded, [1, 7], ['Loaded 1 model', 'Loaded 7 models']],
    [english.Context.Toast, [1], ['With 1 contextual prompt']],
    [english.Chat.Failure.RateLimited, [1, 20], ['second.', 'seconds.']],
  ])('English counts take the singular for one', (text, counts, expected) => {
    counts.forEach((count, index) => expect(text(count)).toContain(expected[index]));
  });

  it('English pinned-message toast and the Vietnamese header count messages', () => {
    expect(english.Chat.Actions.PinToastContent).toBe('Pinned 1 message to contextual prompts');
    const vietnamese = buildLocale('vi');
    expect(vietnamese.Chat.SubTitle(4)).toBe('Tổng cộng 4 tin nhắn');
    expect(vietnamese.Chat.Actions.PinToastContent).not.toContain('cuộc trò chuyện');
  });

  it('the local-data overview uses commas every font has', () => {
    for (const lang of ['en', 'vi'] as const) {
      const line = buildLocale(lang).Settings.Sync.Overview({
        chat: 2,
        message: 5,
        prompt: 0,
        mask: 1,
      });
      expect(line).not.toMatch(/[\uFF00-\uFFEF]/);
    }
  });
});

// Letters only Vietnamese uses among the two languages (with their tone marks).
const VIETNAMESE_LETTERS = /[ăâđêôơưàảãạằắẳẵặầấẩẫậèẻẽẹềếểễệìỉĩịòỏõọồốổỗộờớởỡợùủũụừứửữựỳỷỹỵ]/i;

describe('no Vietnamese in the English interface', () => {
  it('the English table holds no Vietnamese text', () => {
    const slips = leaves(en)
      .map(([path, text]) => [path, typeof text === 'function' ? text(1, 1) : text])
      .filter(([, text]) => typeof text === 'string' && VIETNAMESE_LETTERS.test(text));
    expect(slips).toEqual([]);
  });

  it('no screen writes Vietnamese text of its own', () => {
    // Screens take their texts from the tables; log lines are for developers and stay as
    // they are.
    const sources = import.meta.glob('../components/**/*.{ts,tsx}', {
      query: '?raw',
      import: 'default',
      eager: true,
    });
    const slips = Object.entries(sources).flatMap(([file, source]) =>
      (source as string)
        .split('\n')
        .map((line, index) => ({ file, line: index + 1, text: line.trim() }))
        .filter(({ file: name }) => !/\.test\.tsx?$/.test(name))
        .filter(({ text }) => !text.startsWith('//') && !text.startsWith('*'))
        .filter(({ text }) => !/console\.(log|warn|error)\(/.test(text))
        .filter(({ text }) => VIETNAMESE_LETTERS.test(text)),
    );
    expect(slips).toEqual([]);
  });
});

describe('changing the language', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  it('stores the code and reloads, and the next load uses it', async () => {
    const reload = vi.fn();
    vi.stubGlobal('location', { ...window.location, reload });
    localStorage.clear();
    vi.resetModules();
    const lang = await import('./lang');
    lang.changeLang('vi');
    expect(localStorage.getItem('lang')).toBe('vi');
    await vi.waitFor(() => expect(reload).toHaveBeenCalled());

    vi.resetModules();
    const next = await import('./index');
    expect(next.getLang()).toBe('vi');
    expect(next.default.Store.DefaultTopic).toBe('Trò chuyện mới');
    localStorage.clear();
  });
});
