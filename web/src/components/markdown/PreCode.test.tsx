import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import { useAppConfig } from '../../store';

// Diagrams draw at once; a diagram whose code says "broken" fails. The theme of each drawing
// is recorded.
const themes: string[] = [];
vi.mock('mermaid', () => ({
  default: {
    initialize: (options: { theme: string }) => themes.push(options.theme),
    render: async (_id: string, code: string) => {
      if (code.includes('broken')) throw new Error('Parse error');
      return { svg: '<svg data-drawn="yes"></svg>' };
    },
  },
}));

const { Markdown } = await import('./Markdown');
const { DETECTION_DELAY_MS } = await import('./PreCode');
const { codeFileName } = await import('./code-file-name');

const fence = (lang: string, code: string) => '```' + lang + '\n' + code + '\n```';
const codeOf = (container: HTMLElement) => container.querySelector('pre code') as HTMLElement;

beforeEach(() => {
  themes.length = 0;
  useAppConfig.setState({ theme: 'light' });
});
afterEach(() => {
  cleanup();
  FakeHost.uninstall();
  vi.useRealTimers();
});

async function drawDiagram(code: string) {
  vi.useFakeTimers();
  const view = render(<Markdown content={fence('mermaid', code)} />);
  await act(() => vi.advanceTimersByTimeAsync(DETECTION_DELAY_MS));
  vi.useRealTimers();
  return view;
}

describe('code block tools', () => {
  it.each([
    ['python', false, true],
    ['txt', true, false],
    ['', true, false],
  ])('a %j block starts wrapped: %s, and the toggle turns that round', (lang, first, after) => {
    const { container } = render(<Markdown content={fence(lang, 'x = 1')} />);
    const wrappedNow = () => codeOf(container).style.whiteSpace === 'pre-wrap';
    expect(wrappedNow()).toBe(first);
    fireEvent.click(screen.getByTestId('code-wrap'));
    expect(wrappedNow()).toBe(after);
    expect(screen.getByTestId('code-wrap').getAttribute('aria-pressed')).toBe(String(after));
  });

  it('saves the code through the save dialog under its language’s extension', async () => {
    new FakeHost(() => ({ chunks: [] })).install();
    const host = window.__KIVOAPI_HOST__!;
    host.dialog.save = vi.fn(async () => '/home/me/script.py');
    host.fs.writeTextFile = vi.fn(async () => {});
    render(<Markdown content={fence('python', 'print("hi")')} />);
    fireEvent.click(screen.getByTestId('code-save'));
    await vi.waitFor(() =>
      expect(host.fs.writeTextFile).toHaveBeenCalledWith('/home/me/script.py', 'print("hi")\n'),
    );
    expect(host.dialog.save).toHaveBeenCalledWith({
      defaultPath: 'code.py',
      filters: [
        { name: 'py files', extensions: ['py'] },
        { name: 'All Files', extensions: ['*'] },
      ],
    });
  });

  it.each([
    ['python', 'code.py'],
    ['TypeScript', 'code.ts'],
    ['bash', 'code.sh'],
    ['go', 'code.go'],
    ['c++', 'code.cpp'],
    ['lua', 'code.lua'],
    ['', 'code.txt'],
    ['../../etc/x', 'code.txt'],
  ])('a %j block is offered as %s', (lang, name) => {
    expect(codeFileName(lang)).toBe(name);
  });
});

describe('a diagram block', () => {
  it('folds its code once the diagram is drawn, one click away', async () => {
    const { container } = await drawDiagram('graph TD\nA --> B');
    await vi.waitFor(() => expect(container.querySelector('[data-drawn]')).not.toBeNull());
    const pre = container.querySelector('pre')!;
    expect(pre.hidden).toBe(true);
    fireEvent.click(screen.getByTestId('diagram-source-toggle'));
    expect(pre.hidden).toBe(false);
  });

  it('keeps its code in view when the diagram cannot be drawn', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { container } = await drawDiagram('broken');
    await vi.waitFor(() => expect(screen.queryByTestId('mermaid')).toBeNull());
    expect(container.querySelector('pre')!.hidden).toBe(false);
    expect(screen.queryByTestId('diagram-source-toggle')).toBeNull();
  });

  it.each([
    ['dark', 'dark'],
    ['light', 'default'],
  ])('in the %s theme is drawn with the %s diagram theme', async (theme, expected) => {
    useAppConfig.setState({ theme: theme as 'dark' | 'light' });
    const { container } = await drawDiagram('graph LR\nX --> Y');
    await vi.waitFor(() => expect(container.querySelector('[data-drawn]')).not.toBeNull());
    expect(themes.at(-1)).toBe(expected);
  });
});
