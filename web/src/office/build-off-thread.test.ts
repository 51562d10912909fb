import { afterEach, describe, expect, it, vi } from 'vitest';

// A worker whose script cannot be loaded: it reports an error once it has been given work.
class BrokenWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: { message: string; preventDefault(): void }) => void) | null = null;
  terminated = false;
  static created = 0;
  constructor() {
    BrokenWorker.created++;
  }
  postMessage() {
    queueMicrotask(() => this.onerror?.({ message: 'script failed', preventDefault() {} }));
  }
  terminate() {
    this.terminated = true;
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.resetModules();
});

describe('building off the main thread', () => {
  it('builds on the page when the worker cannot start, and stops asking it', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.stubGlobal('Worker', BrokenWorker);
    BrokenWorker.created = 0;
    const { buildDocumentOffThread } = await import('./build-off-thread');
    const request = { kind: 'docx' as const, title: 'Một', blocks: [{ text: 'x' }] };
    const [first, second] = await Promise.all([
      buildDocumentOffThread(request),
      buildDocumentOffThread({ ...request, title: 'Hai' }),
    ]);
    expect([first.filename, second.filename]).toEqual(['Một.docx', 'Hai.docx']);
    expect((await buildDocumentOffThread({ ...request, title: 'Ba' })).filename).toBe('Ba.docx');
    expect(BrokenWorker.created).toBe(1);
    expect(console.warn).toHaveBeenCalledWith(
      '[KivoAPI] office worker unavailable, building on the page',
      'script failed',
    );
  });
});
