import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../client/fake-host';
import { formatCredits, openServicePage } from './account';

let host: FakeHost;

beforeEach(() => {
  host = new FakeHost(() => ({ status: 404, headers: {} })).install();
  host.commands.open_browser = () => null;
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('service pages', () => {
  it('opens service pages through the host, else in a new window', async () => {
    await openServicePage('/connect');
    expect(host.invocations.at(-1)).toEqual({
      command: 'open_browser',
      args: { url: 'http://service.test/connect' },
    });
    FakeHost.uninstall();
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    await openServicePage('/connect');
    expect(open).toHaveBeenCalledWith('https://kivoapi.com/connect', '_blank');
  });
});

describe('balance text', () => {
  it.each([
    [0, '0 credit'],
    [-3, '0 credit'],
    [undefined, '0 credit'],
    ['12', '0 credit'],
    [0.00004, '0 credit'],
    [0.00005, '0.0001 credit'],
    [2.50001, '2.5 credit'],
    [3.14159, '3.1416 credit'],
    [100, '100 credit'],
  ])('formatCredits(%j) is %s', (value, text) => {
    expect(formatCredits(value)).toBe(text);
  });
});
