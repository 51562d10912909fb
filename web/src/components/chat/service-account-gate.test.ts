import { describe, expect, it } from 'vitest';
import { ServiceProvider } from '../../client/providers';
import { needsServiceAccount } from './service-account-gate';

describe('needsServiceAccount', () => {
  it.each([
    { provider: ServiceProvider.KivoAPI, singleService: true, needed: true },
    { provider: ServiceProvider.Anthropic, singleService: true, needed: true },
    { provider: undefined, singleService: true, needed: true },
    { provider: ServiceProvider.KivoAPI, singleService: false, needed: true },
    { provider: undefined, singleService: false, needed: true },
    { provider: ServiceProvider.Anthropic, singleService: false, needed: false },
    { provider: ServiceProvider.Google, singleService: false, needed: false },
  ])(
    '$provider with single service $singleService → $needed',
    ({ provider, singleService, needed }) => {
      expect(needsServiceAccount(provider, singleService)).toBe(needed);
    },
  );
});
