import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import Locale from '../../locales';
import { useToasts } from '../ui/toast-store';
import { previewTitle } from './html-preview-document';
import { Markdown } from './Markdown';
import { DETECTION_DELAY_MS } from './PreCode';
import { resetPreviewRuns } from './preview-runs';

const LOOP = '<title>Busy page</title><script>while(true){}</script>';
const ALERTS = '<script>for(;;)alert("again")</script>';
const answer = (html: string) => `Here it is:\n\n\`\`\`html\n${html}\n\`\`\`\n`;

const frames = () => document.querySelectorAll('iframe');
const toasts = () => useToasts.getState().toasts.map((t) => t.content);
const flush = () => act(async () => {});

/** Renders an answer as the chat does and waits until its code block has been looked at. */
async function showAnswer(html: string) {
  const view = render(<Markdown content={answer(html)} />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(DETECTION_DELAY_MS + 10);
  });
  return view;
}

beforeEach(() => {
  vi.useFakeTimers();
  resetPreviewRuns();
  useToasts.setState({ toasts: [] });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__KIVOAPI_HOST__;
});

describe('HTML preview in a plain browser', () => {
  it.each([
    ['a busy loop', LOOP],
    ['an alert loop', ALERTS],
  ])('shows %s as code and runs it only when asked, in a frame without modals', async (_, html) => {
    await showAnswer(html);
    expect(document.querySelector('pre code')?.textContent).toBe(`${html}\n`);
    expect(frames()).toHaveLength(0);

    fireEvent.click(screen.getByTestId('preview-run'));
    await flush();
    const frame = frames()[0];
    expect(frame.getAttribute('sandbox')).toBe('allow-forms allow-scripts');
    expect(frame.getAttribute('srcdoc')).toContain(html);

    fireEvent.click(screen.getByTestId('preview-stop'));
    await flush();
    expect(frames()).toHaveLength(0);
    expect(screen.getByTestId('preview-run')).toBeTruthy();
  });
});

describe('HTML preview inside the desktop host', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = new FakeHost(() => ({})).install();
  });

  it('opens the page in a host window only when asked, titled by the page', async () => {
    await showAnswer(LOOP);
    expect(host.previews.size).toBe(0);

    fireEvent.click(screen.getByTestId('preview-run'));
    await flush();
    expect([...host.previews.values()]).toEqual([{ html: `${LOOP}\n`, title: 'Busy page' }]);
    // Nothing of the page runs in the chat's own document.
    expect(frames()).toHaveLength(0);

    fireEvent.click(screen.getByTestId('preview-stop'));
    await flush();
    expect(host.closedPreviews).toEqual([1]);
    expect(screen.getByTestId('preview-run')).toBeTruthy();
  });

  it('names an untitled page with the default title', async () => {
    await showAnswer(ALERTS);
    fireEvent.click(screen.getByTestId('preview-run'));
    await flush();
    expect(host.previews.get(1)?.title).toBe(Locale.Export.Artifacts.WindowTitle);
  });

  it('offers to run again once the user closed the window, and a reload opens a fresh one', async () => {
    await showAnswer(LOOP);
    fireEvent.click(screen.getByTestId('preview-run'));
    await flush();
    fireEvent.click(screen.getByTestId('preview-reload'));
    await flush();
    expect(host.closedPreviews).toEqual([1]);
    expect(host.previews.size).toBe(2);

    act(() => host.emit('preview-closed', { id: 2 }));
    expect(screen.getByTestId('preview-run')).toBeTruthy();
    expect(host.closedPreviews).toEqual([1]);
  });

  it('keeps knowing a running page when its block is drawn again', async () => {
    const first = await showAnswer(LOOP);
    fireEvent.click(screen.getByTestId('preview-run'));
    await flush();
    first.unmount();

    await showAnswer(LOOP);
    expect(screen.getByTestId('preview-stop')).toBeTruthy();
    expect(host.previews.size).toBe(1);
  });

  it('opens one window for a double click', async () => {
    await showAnswer(LOOP);
    const run = screen.getByTestId('preview-run');
    fireEvent.click(run);
    fireEvent.click(run);
    await flush();
    expect(host.previews.size).toBe(1);
  });

  it('tells the user when the host cannot open the window', async () => {
    window.__KIVOAPI_HOST__ = {
      ...host.bridge(),
      preview: {
        open: () => Promise.reject(new Error('the program is closing')),
        close: async () => false,
      },
    };
    await showAnswer(LOOP);
    fireEvent.click(screen.getByTestId('preview-run'));
    await flush();
    expect(toasts()).toEqual([Locale.Export.Artifacts.OpenFailed]);
    expect(screen.getByTestId('preview-run')).toBeTruthy();
  });
});

describe('previewTitle', () => {
  it.each([
    ['<title>  Two\n words </title><p>x', 'Two words'],
    ['<!DOCTYPE html><html><head><title>A &amp; B</title></head></html>', 'A & B'],
    ['<svg><title>icon</title></svg>', ''],
    ['<p>no title</p>', ''],
  ])('reads %j without running it', (code, title) => {
    expect(previewTitle(code)).toBe(title);
  });
});
