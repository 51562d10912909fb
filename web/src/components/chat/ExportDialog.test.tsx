import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import type { HostBridge } from '../../host/types';
import Locale from '../../locales';
import {
  createEmptySession,
  createMessage,
  DEFAULT_MODEL_CONFIG,
  type SessionRecord,
} from '../../store';
import { useToasts } from '../ui/toast-store';

const toBlob = vi.fn<(node: HTMLElement, options?: object) => Promise<Blob | null>>();
vi.mock('html-to-image', () => ({
  toBlob: (...args: Parameters<typeof toBlob>) => toBlob(...args),
}));

const { ExportDialog } = await import('./ExportDialog');

const PNG_BYTES = [0x89, 0x50, 0x4e, 0x47, 1, 2, 3];
const pngBlob = () => new Blob([new Uint8Array(PNG_BYTES)], { type: 'image/png' });
const PHOTO = 'data:image/png;base64,AAAA';

function makeSession(): SessionRecord {
  const session = createEmptySession(DEFAULT_MODEL_CONFIG);
  session.topic = 'Trip plan';
  session.mask.avatar = '1f916';
  session.mask.modelConfig.model = 'gpt-4o-mini';
  session.messages = [
    createMessage({
      id: 'q',
      role: 'user',
      content: [
        { type: 'text', text: 'What is in **this** photo?' },
        { type: 'image_url', image_url: { url: PHOTO } },
      ],
      date: '1/2/2026, 10:00:00 AM',
    }),
    createMessage({
      id: 'a',
      role: 'assistant',
      content: 'A *cat* on a sofa.',
      date: '1/2/2026, 10:00:05 AM',
    }),
  ];
  return session;
}

interface Bridge {
  host: FakeHost;
  save: ReturnType<typeof vi.fn<HostBridge['dialog']['save']>>;
  write: ReturnType<typeof vi.fn<HostBridge['fs']['writeBinaryFile']>>;
}

function installHost(): Bridge {
  const host = new FakeHost(() => ({}));
  const save = vi.fn<HostBridge['dialog']['save']>(async () => '/home/me/Trip plan.png');
  const write = vi.fn<HostBridge['fs']['writeBinaryFile']>(async () => {});
  const bridge = host.bridge();
  window.__KIVOAPI_HOST__ = {
    ...bridge,
    dialog: { save },
    fs: { ...bridge.fs, writeBinaryFile: write },
    config: { ...bridge.config, serviceOrigin: 'https://relay.example:8443' },
  };
  return { host, save, write };
}

function openPreview(session = makeSession()) {
  render(<ExportDialog session={session} onClose={() => {}} />);
  fireEvent.click(screen.getByText(Locale.Export.Steps.Preview));
}

const toasts = () => useToasts.getState().toasts.map((t) => t.content);
const flush = () => act(async () => {});

beforeEach(() => {
  toBlob.mockReset();
  useToasts.setState({ toasts: [] });
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  FakeHost.uninstall();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('export dialog image format', () => {
  it('is the default and lays out the conversation with its facts, avatars and images', () => {
    installHost();
    render(<ExportDialog session={makeSession()} onClose={() => {}} />);
    expect(screen.getByRole('combobox')).toHaveProperty('value', 'image');

    fireEvent.click(screen.getByText(Locale.Export.Steps.Preview));
    const picture = screen.getByTestId('export-image-preview');
    const text = picture.textContent ?? '';
    expect(text).toContain('KivoAPI Chat');
    expect(text).toContain('relay.example:8443');
    expect(text).toContain(`${Locale.Exporter.Model}: gpt-4o-mini`);
    expect(text).toContain(`${Locale.Exporter.Messages}: 2`);
    expect(text).toContain(`${Locale.Exporter.Topic}: Trip plan`);
    expect(text).toContain(`${Locale.Exporter.Time}: 1/2/2026, 10:00:05 AM`);
    // The user's emoji and the mask's, in the header and beside each message.
    expect(text.match(/😃/gu)).toHaveLength(2);
    expect(text.match(/🤖/gu)).toHaveLength(2);
    // Message bodies go through the Markdown renderer, and the photo is in the picture.
    expect(picture.querySelector('strong')?.textContent).toBe('this');
    expect(picture.querySelector('em')?.textContent).toBe('cat');
    expect([...picture.querySelectorAll('img')].map((img) => img.getAttribute('src'))).toContain(
      PHOTO,
    );
  });

  it.each([
    {
      name: 'saved',
      setUp: () => toBlob.mockResolvedValue(pngBlob()),
      asked: true,
      written: true,
      toast: Locale.Download.Success,
    },
    {
      name: 'dialog cancelled',
      setUp: (b: Bridge) => {
        toBlob.mockResolvedValue(pngBlob());
        b.save.mockResolvedValue(null);
      },
      asked: true,
      written: false,
      toast: Locale.Download.Failed,
    },
    {
      name: 'drawing failed',
      setUp: () => toBlob.mockRejectedValue(new Error('tainted canvas')),
      asked: false,
      written: false,
      toast: Locale.Download.Failed,
    },
    {
      name: 'encoder gave nothing',
      setUp: () => toBlob.mockResolvedValue(null),
      asked: false,
      written: false,
      toast: Locale.Download.Failed,
    },
    {
      name: 'writing failed',
      setUp: (b: Bridge) => {
        toBlob.mockResolvedValue(pngBlob());
        b.write.mockRejectedValue(new Error('disk full'));
      },
      asked: true,
      written: true,
      toast: Locale.Download.Failed,
    },
  ])('download: $name', async ({ setUp, asked, written, toast }) => {
    const bridge = installHost();
    setUp(bridge);
    openPreview();
    fireEvent.click(screen.getByText(Locale.Export.Download));
    expect(toasts()).toEqual([Locale.Export.Image.Toast]);
    await flush();

    expect(toBlob).toHaveBeenCalledWith(
      screen.getByTestId('export-image-preview'),
      expect.anything(),
    );
    if (asked) {
      expect(bridge.save).toHaveBeenCalledWith({
        defaultPath: 'Trip plan.png',
        filters: [
          { name: 'PNG Files', extensions: ['png'] },
          { name: 'All Files', extensions: ['*'] },
        ],
      });
    } else {
      expect(bridge.save).not.toHaveBeenCalled();
    }
    if (written) {
      expect(bridge.write).toHaveBeenCalledWith(
        '/home/me/Trip plan.png',
        new Uint8Array(PNG_BYTES),
      );
    } else {
      expect(bridge.write).not.toHaveBeenCalled();
    }
    expect(toasts()).toEqual([Locale.Export.Image.Toast, toast]);
  });

  it.each([
    { name: 'copied', fails: false, toast: Locale.Copy.Success },
    { name: 'refused', fails: true, toast: Locale.Copy.Failed },
  ])('copy: $name', async ({ fails, toast }) => {
    installHost();
    toBlob.mockResolvedValue(pngBlob());
    const written: Record<string, Promise<Blob> | Blob>[] = [];
    vi.stubGlobal(
      'ClipboardItem',
      class {
        constructor(readonly items: Record<string, Promise<Blob> | Blob>) {}
      },
    );
    const write = vi.fn(async (items: { items: Record<string, Promise<Blob> | Blob> }[]) => {
      written.push(...items.map((item) => item.items));
      if (fails) throw new DOMException('not allowed', 'NotAllowedError');
    });
    vi.stubGlobal('navigator', { ...navigator, clipboard: { write } });
    openPreview();
    fireEvent.click(screen.getByText(Locale.Export.Copy));
    await flush();

    expect(toBlob).toHaveBeenCalledWith(
      screen.getByTestId('export-image-preview'),
      expect.anything(),
    );
    expect(written).toHaveLength(1);
    expect(Object.keys(written[0])).toEqual(['image/png']);
    const blob = await written[0]['image/png'];
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(new Uint8Array(PNG_BYTES));
    expect(toasts()).toEqual([Locale.Export.Image.Toast, toast]);
  });

  it('offers no image copy in a narrow window, but still the other formats', () => {
    vi.stubGlobal('innerWidth', 500);
    const session = makeSession();
    render(<ExportDialog session={session} onClose={() => {}} />);
    fireEvent.click(screen.getByText(Locale.Export.Steps.Preview));
    expect(screen.queryByText(Locale.Export.Copy)).toBeNull();
    expect(screen.getByText(Locale.Export.Download)).toBeTruthy();

    fireEvent.click(screen.getByText(Locale.Export.Steps.Select));
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'text' } });
    fireEvent.click(screen.getByText(Locale.Export.Steps.Preview));
    expect(screen.getByText(Locale.Export.Copy)).toBeTruthy();
  });
});

describe('export dialog text formats', () => {
  it.each([
    { format: 'text', file: 'Trip plan.md', starts: '# Trip plan\n\n## ' },
    { format: 'json', file: 'Trip plan.json', starts: '{"messages":[{"role":"system"' },
  ])('downloads $format as $file', async ({ format, file, starts }) => {
    const bridge = installHost();
    const writeText = vi.fn<HostBridge['fs']['writeTextFile']>(async () => {});
    window.__KIVOAPI_HOST__!.fs.writeTextFile = writeText;
    render(<ExportDialog session={makeSession()} onClose={() => {}} />);
    fireEvent.change(screen.getByRole('combobox'), { target: { value: format } });
    fireEvent.click(screen.getByText(Locale.Export.Steps.Preview));
    fireEvent.click(screen.getByText(Locale.Export.Download));
    await flush();

    expect(toBlob).not.toHaveBeenCalled();
    expect(bridge.save.mock.calls[0][0]?.defaultPath).toBe(file);
    expect(writeText.mock.calls[0][1].startsWith(starts)).toBe(true);
    expect(toasts()).toEqual([Locale.Download.Success]);
  });
});

function answer(body: unknown) {
  return new Response(JSON.stringify(body), { headers: { 'Content-Type': 'application/json' } });
}

describe('export dialog share to ShareGPT', () => {
  it.each([
    // Inside the host the web view opens no window after the click is over: the host's
    // system browser does.
    { where: 'inside the host', inHost: true, opener: 'system browser' },
    { where: 'in a browser', inHost: false, opener: 'window.open' },
  ])('shows the link and opens it 800 ms later $where', async ({ inHost, opener }) => {
    vi.useFakeTimers();
    const bridge = inHost ? installHost() : null;
    const opened: string[] = [];
    if (bridge)
      bridge.host.commands.open_browser = (args) =>
        opened.push(`system browser ${String(args.url)}`);
    vi.spyOn(window, 'open').mockImplementation((url) => {
      opened.push(`window.open ${String(url)}`);
      return null;
    });
    const fetchMock = vi.fn(async (url: string, init: RequestInit) => {
      void url;
      void init;
      return answer({ id: 'abc123' });
    });
    vi.stubGlobal('fetch', fetchMock);

    openPreview();
    fireEvent.click(screen.getByText(Locale.Export.Share));
    await act(() => vi.advanceTimersByTimeAsync(0));

    const sent = JSON.parse(String(fetchMock.mock.calls[0][1].body)) as {
      items: { from: string; value: string }[];
    };
    expect(sent.items.slice(0, 2)).toEqual([
      { from: 'human', value: 'What is in **this** photo?' },
      { from: 'gpt', value: 'A *cat* on a sofa.' },
    ]);
    const dialog = screen.getByTestId('export-share-link');
    expect(dialog.querySelector('input')?.value).toBe('https://shareg.pt/abc123');
    expect(screen.getByText(Locale.Export.ShareLink.Copy)).toBeTruthy();

    await act(() => vi.advanceTimersByTimeAsync(799));
    expect(opened).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(opened).toEqual([`${opener} https://shareg.pt/abc123`]);
  });

  it.each([
    {
      name: 'network failure',
      fetch: async () => Promise.reject(new TypeError('Failed to fetch')),
      toast: 'Failed to fetch',
    },
    {
      name: 'answer without an id',
      fetch: async () => answer({ error: 'busy' }),
      toast: 'ShareGPT answered without a link',
    },
  ])('logs and toasts a $name, and shows no link', async ({ fetch, toast }) => {
    vi.useFakeTimers();
    installHost();
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    vi.stubGlobal('fetch', vi.fn(fetch));

    openPreview();
    fireEvent.click(screen.getByText(Locale.Export.Share));
    await act(() => vi.advanceTimersByTimeAsync(1000));

    expect(console.error).toHaveBeenCalledWith('[Share]', expect.any(Error));
    expect(toasts()).toEqual([toast]);
    expect(screen.queryByTestId('export-share-link')).toBeNull();
    expect(open).not.toHaveBeenCalled();
  });
});
