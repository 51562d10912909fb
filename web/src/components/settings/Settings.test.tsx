import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../../client/fake-host';
import type { HostHttpRequest } from '../../host';
import Locale from '../../locales';
import { useAccessStore, useAppConfig, useChatStore } from '../../store';
import { useUpdateStore } from '../../store/update';
import { settle, whenHydrated } from '../../utils/test-page';
import { setZoomLevel } from '../frame/zoom';
import { ConfirmHost } from '../ui/ConfirmHost';
import { Settings } from './Settings';

const S = Locale.Settings;

function renderSettings() {
  return render(
    <MemoryRouter initialEntries={['/settings']}>
      <Routes>
        <Route path="/settings" element={<Settings />} />
        <Route path="/" element={<div data-testid="home" />} />
      </Routes>
      <ConfirmHost />
    </MemoryRouter>,
  );
}

async function openSettings() {
  const view = renderSettings();
  await act(() => settle());
  return view;
}

// The page outside the program would fetch the manifest from the service itself.
function answerPageFetch(status = 404) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async () => new Response('{}', { status })),
  );
}

beforeAll(async () => {
  await Promise.all([
    whenHydrated(useAppConfig),
    whenHydrated(useAccessStore),
    whenHydrated(useUpdateStore),
  ]);
});

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  answerPageFetch();
  useAppConfig.getState().reset();
  useAccessStore.setState({
    useCustomConfig: false,
    needCode: true,
    hideUserApiKey: false,
    kivoapiToken: '',
    kivoapiUser: null,
  });
  useUpdateStore.setState({ lastUpdate: 0, remoteVersion: '', version: 'unknown' });
  setZoomLevel(1);
});

afterEach(() => {
  cleanup();
  FakeHost.uninstall();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('access rows inside and outside the program', () => {
  const endpointRows = () => screen.queryAllByTestId('settings-service-endpoint');

  it('inside the program: one address row, no endpoint switch, no access code', async () => {
    new FakeHost(() => ({})).install();
    await openSettings();
    expect(useAccessStore.getState().useCustomConfig).toBe(true);
    expect(endpointRows()).toHaveLength(1);
    expect(screen.queryByLabelText(S.Access.CustomEndpoint.Title)).toBeNull();
    expect(screen.queryByLabelText(S.Access.AccessCode.Title)).toBeNull();
    // The provider list is shown but cannot be changed.
    expect(screen.getByLabelText(S.Access.Provider.Title)).toHaveProperty('disabled', true);
  });

  it('inside the program the address row stays even with custom configuration off', async () => {
    new FakeHost(() => ({})).install();
    useAccessStore.setState({ useCustomConfig: true });
    await openSettings();
    act(() => useAccessStore.setState({ useCustomConfig: false }));
    expect(endpointRows()).toHaveLength(1);
  });

  it('outside the program the switch brings the address row, and an access code is asked', async () => {
    await openSettings();
    expect(useAccessStore.getState().useCustomConfig).toBe(false);
    expect(screen.getByLabelText(S.Access.AccessCode.Title)).toBeTruthy();
    expect(endpointRows()).toHaveLength(0);

    fireEvent.click(screen.getByLabelText(S.Access.CustomEndpoint.Title));
    expect(useAccessStore.getState().useCustomConfig).toBe(true);
    expect(endpointRows()).toHaveLength(1);
  });

  it('writes the typed address, and an emptied one stays empty for the client to fall back', async () => {
    new FakeHost(() => ({})).install();
    await openSettings();
    const field = screen.getByLabelText(S.Access.KivoAPI.Endpoint.Title) as HTMLInputElement;
    expect(field.placeholder).toBe('http://service.test/v1');
    fireEvent.change(field, { target: { value: 'http://other.test/v1' } });
    expect(useAccessStore.getState().kivoapiUrl).toBe('http://other.test/v1');
    fireEvent.change(field, { target: { value: '' } });
    expect(useAccessStore.getState().kivoapiUrl).toBe('');
  });

  it('hidden user keys hide the address rows altogether', async () => {
    new FakeHost(() => ({})).install();
    useAccessStore.setState({ hideUserApiKey: true });
    await openSettings();
    expect(endpointRows()).toHaveLength(0);
  });
});

describe('zoom row', () => {
  it.each([
    [0.5, { out: true, in: false }],
    [0.6, { out: false, in: false }],
    [2.5, { out: false, in: true }],
  ])('at %s the buttons are disabled: %j', async (level, disabled) => {
    setZoomLevel(level);
    await openSettings();
    const zoomOut = screen.getByLabelText(S.Zoom.ZoomOut) as HTMLButtonElement;
    const zoomIn = screen.getByLabelText(S.Zoom.ZoomIn) as HTMLButtonElement;
    expect({ out: zoomOut.disabled, in: zoomIn.disabled }).toEqual(disabled);
  });

  it('steps and resets through the shared zoom', async () => {
    setZoomLevel(2.4);
    await openSettings();
    fireEvent.click(screen.getByLabelText(S.Zoom.ZoomIn));
    expect(screen.getByLabelText(S.Zoom.Reset).textContent).toBe('250%');
    expect((screen.getByLabelText(S.Zoom.ZoomIn) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByLabelText(S.Zoom.Reset));
    expect(screen.getByLabelText(S.Zoom.Reset).textContent).toBe('100%');
  });
});

describe('numeric controls', () => {
  const input = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
  const bounds = (label: string) => [input(label).min, input(label).max, input(label).step];

  it('offer the bounds of each setting', async () => {
    await openSettings();
    expect(bounds(S.FontSize.Title)).toEqual(['12', '40', '1']);
    expect(bounds(S.Temperature.Title)).toEqual(['0', '1', '0.1']);
    expect(bounds(S.TopP.Title)).toEqual(['0', '1', '0.1']);
    expect(bounds(S.MaxTokens.Title).slice(0, 2)).toEqual(['1024', '512000']);
    expect(bounds(S.PresencePenalty.Title)).toEqual(['-2', '2', '0.1']);
    expect(bounds(S.HistoryCount.Title)).toEqual(['0', '64', '1']);
    expect(bounds(S.CompressThreshold.Title).slice(0, 2)).toEqual(['500', '4000']);
  });

  it('store checked values', async () => {
    await openSettings();
    const model = () => useAppConfig.getState().modelConfig;
    fireEvent.change(input(S.MaxTokens.Title), { target: { value: '600000' } });
    expect(model().max_tokens).toBe(512000);
    fireEvent.change(input(S.MaxTokens.Title), { target: { value: '' } });
    expect(model().max_tokens).toBe(1024);

    fireEvent.change(input(S.Temperature.Title), { target: { value: '0.7' } });
    expect(model().temperature).toBe(0.7);

    fireEvent.change(input(S.FontSize.Title), { target: { value: '20' } });
    expect(useAppConfig.getState().fontSize).toBe(20);

    // A threshold typed outside its range is brought into it when the field is left.
    fireEvent.change(input(S.CompressThreshold.Title), { target: { value: '9000' } });
    fireEvent.blur(input(S.CompressThreshold.Title));
    expect(model().compressMessageLengthThreshold).toBe(4000);
    fireEvent.change(input(S.CompressThreshold.Title), { target: { value: '20' } });
    fireEvent.blur(input(S.CompressThreshold.Title));
    expect(model().compressMessageLengthThreshold).toBe(500);
  });

  it('a stored temperature above the slider keeps its value until moved', async () => {
    useAppConfig.getState().update((c) => void (c.modelConfig.temperature = 1.5));
    await openSettings();
    const row = input(S.Temperature.Title).parentElement!;
    expect(row.textContent).toContain('1.5');
    expect(useAppConfig.getState().modelConfig.temperature).toBe(1.5);
  });

  it('hides the penalty rows for Google models', async () => {
    useAppConfig.getState().update((c) => void (c.modelConfig.providerName = 'Google'));
    await openSettings();
    expect(screen.queryByLabelText(S.PresencePenalty.Title)).toBeNull();
    expect(screen.queryByLabelText(S.InputTemplate.Title)).toBeNull();
    expect(screen.getByLabelText(S.HistoryCount.Title)).toBeTruthy();
  });
});

describe('destructive actions', () => {
  it.each([
    [S.Danger.Reset.Action, S.Danger.Reset.Confirm],
    [S.Danger.Clear.Action, S.Danger.Clear.Confirm],
  ])('%s runs only after the confirmation', async (action, question) => {
    const reset = vi.spyOn(useAppConfig.getState(), 'reset').mockImplementation(() => {});
    const clear = vi.spyOn(useChatStore.getState(), 'clearAllData').mockResolvedValue();
    const operation = action === S.Danger.Reset.Action ? reset : clear;
    await openSettings();

    fireEvent.click(screen.getByRole('button', { name: action }));
    const dialog = await screen.findByTestId('confirm-dialog');
    expect(dialog.textContent).toContain(question);
    fireEvent.click(within(dialog).getByRole('button', { name: Locale.UI.Cancel }));
    await act(() => settle());
    expect(operation).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: action }));
    fireEvent.click(await screen.findByTestId('confirm-ok'));
    await act(() => settle());
    expect(operation).toHaveBeenCalledTimes(1);
    expect(reset.mock.calls.length + clear.mock.calls.length).toBe(1);
  });
});

describe('version row', () => {
  function hostWith(manifest: unknown, links: unknown = { x64: 'http://cdn.test/x64.exe' }) {
    const host = new FakeHost(() => ({}));
    host.httpAnswer = (request: HostHttpRequest) => ({
      status: 200,
      headers: {},
      data: JSON.stringify(request.url.endsWith('manifest.json') ? manifest : links),
      url: request.url,
    });
    return host.install();
  }

  it('offers the server link to a newer version', async () => {
    hostWith({ version: '0.0.1' });
    await openSettings();
    const row = screen.getByTestId('settings-version');
    expect(row.textContent).toContain(S.Update.Version('v0.0.0'));
    expect(row.textContent).toContain(S.Update.FoundUpdate('v0.0.1'));
    const link = within(row).getByRole('link');
    expect(link.textContent).toBe(`${S.Update.GoToUpdate} v0.0.1`);
    expect(link.getAttribute('href')).toBe('http://cdn.test/x64.exe');
    expect(link.getAttribute('target')).toBe('_blank');
    expect(row.textContent).toContain(S.Update.DownloadHint);
  });

  it('says latest and checks again on request, even within two hours', async () => {
    const host = hostWith({ version: 'v0.0.0' });
    await openSettings();
    const row = screen.getByTestId('settings-version');
    expect(row.textContent).toContain(S.Update.IsLatest);
    const manifestReads = () => host.httpRequests.filter((r) => r.url.endsWith('manifest.json'));
    expect(manifestReads()).toHaveLength(1);

    fireEvent.click(within(row).getByRole('button', { name: S.Update.CheckUpdate }));
    await act(() => settle());
    expect(manifestReads()).toHaveLength(2);

    // Opening the screen again soon after does not ask.
    cleanup();
    await openSettings();
    expect(manifestReads()).toHaveLength(2);
  });

  it('falls back to the built-in installer when the server has no link', async () => {
    hostWith({ version: '0.0.1' }, { x64: '' });
    await openSettings();
    const link = within(screen.getByTestId('settings-version')).getByRole('link');
    expect(link.getAttribute('href')).toBe('http://service.test/download/KivoAPI-Chat-x64.exe');
  });
});

describe('navigation', () => {
  it('Escape and the close button go home; Escape in an open dialog does not', async () => {
    await openSettings();
    fireEvent.click(screen.getByRole('button', { name: S.Danger.Reset.Action }));
    await screen.findByTestId('confirm-dialog');
    fireEvent.keyDown(window, { key: 'Escape' });
    await act(() => settle());
    expect(screen.queryByTestId('home')).toBeNull();

    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByTestId('home')).toBeTruthy();
  });

  it('the close button goes home', async () => {
    await openSettings();
    fireEvent.click(screen.getByTestId('settings-close'));
    expect(screen.getByTestId('home')).toBeTruthy();
  });
});
