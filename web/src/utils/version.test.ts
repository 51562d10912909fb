import { describe, expect, it } from 'vitest';
import { compareVersions, formatVersion, isUpdateAvailable, tagVersion } from './version';

describe('update availability', () => {
  it.each([
    ['v2.16.11', 'v2.16.11', false],
    ['v2.16.11', 'v2.16.12', true],
    // A repackaged build of the same release is older than the release itself.
    ['v2.16.11', 'v2.16.11-1', false],
    ['v2.16.11-beta', 'v2.16.11', true],
    ['v2.16.9', 'v2.16.10', true],
    ['v2.16.10', 'v2.16.9', false],
    ['v2.16.11', 'v2.17.0', true],
    ['v3.0.0', 'v2.99.99', false],
    ['v2.16.11', '', false],
  ])('local %s, remote %j: update %s', (local, remote, expected) => {
    expect(isUpdateAvailable(local, remote, 'tag')).toBe(expected);
  });

  it('orders upper case before lower case', () => {
    expect(compareVersions('v2.16.11-RC', 'v2.16.11-rc')).toBeLessThan(0);
    expect(compareVersions('v2.16.11-rc', 'v2.16.11-RC')).toBeGreaterThan(0);
  });

  it('compares build dates by their UTC day', () => {
    const dec14 = String(Date.UTC(2026, 11, 14, 23, 59));
    const dec14Morning = String(Date.UTC(2026, 11, 14, 0, 1));
    const jan2 = String(Date.UTC(2027, 0, 2));
    expect(formatVersion(dec14, 'date')).toBe('20261214');
    expect(formatVersion(jan2, 'date')).toBe('20270102');
    expect(isUpdateAvailable(dec14Morning, dec14, 'date')).toBe(false);
    expect(isUpdateAvailable(dec14, jan2, 'date')).toBe(true);
    // Tags are never read as times.
    expect(formatVersion('1765670400000', 'tag')).toBe('1765670400000');
    expect(formatVersion('unknown', 'date')).toBe('unknown');
  });
});

describe('tag texts from the manifest', () => {
  it.each([
    ['2.16.12', 'v2.16.12'],
    ['v2.16.12', 'v2.16.12'],
    // Only one leading "v" is the tag's own.
    ['vv2.16.12', 'vv2.16.12'],
    [' v2.16.12 ', 'v2.16.12'],
    ['', ''],
  ])('%j becomes %j', (raw, expected) => {
    expect(tagVersion(raw)).toBe(expected);
  });
});
