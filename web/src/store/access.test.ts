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

async function loadAccess() {
  return loadPage(async () => {
    const access = await import('./access');
    await whenHydrated(access.useAccessStore);
    await settle();
    return access;
  });
}

describe('AccessStore', () => {
  beforeEach(async () => {
    await resetStorage();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('migrates version 1: the old token becomes the OpenAI key, the service is the provider', async () => {
    await seedEnvelope(
      StoreKey.Access,
      {
        token: 'sk-old',
        provider: 'OpenAI',
        useCustomConfig: true,
        customModels: 'x',
        _hasHydrated: true,
      },
      1,
    );
    const { useAccessStore } = await loadAccess();
    expect(useAccessStore.getState()).toMatchObject({
      openaiApiKey: 'sk-old',
      azureApiVersion: '2023-08-01-preview',
      provider: 'KivoAPI',
      useCustomConfig: false,
      customModels: '',
      kivoapiToken: '',
    });
  });

  it('migrates version 3: the old service key field moves to the token', async () => {
    await seedEnvelope(
      StoreKey.Access,
      { kivoapiApiKey: 'kv-token', useCustomConfig: true, _hasHydrated: true },
      3,
    );
    const { useAccessStore } = await loadAccess();
    expect(useAccessStore.getState()).toMatchObject({
      kivoapiToken: 'kv-token',
      useCustomConfig: true,
    });
    const stored = JSON.parse((await getKeyval(StoreKey.Access))!);
    expect(stored.version).toBe(4);
    expect(stored.state.kivoapiApiKey).toBeUndefined();
    expect(stored.state.kivoapiToken).toBe('kv-token');
  });

  it('checks each provider for all of its fields', async () => {
    const { useAccessStore } = await loadAccess();
    const s = () => useAccessStore.getState();
    expect(s().isValidKivoAPI()).toBe(false);
    useAccessStore.setState({ kivoapiToken: 't', azureUrl: 'https://a', azureApiKey: 'k' });
    expect([s().isValidKivoAPI(), s().isValidAzure(), s().isValidTencent()]).toEqual([
      true,
      true,
      false,
    ]);
  });

  it('is authorized by any credential, or by an access code when access control is on', async () => {
    const { useAccessStore } = await loadAccess();
    const s = () => useAccessStore.getState();
    expect(s().isAuthorized()).toBe(false);
    useAccessStore.setState({ accessCode: 'code' });
    expect(s().isAuthorized()).toBe(true);
    useAccessStore.setState({ accessCode: '', needCode: false });
    expect(s().isAuthorized()).toBe(true);
  });

  it('never asks a server for its configuration in the export build', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const { useAccessStore } = await loadAccess();
    await useAccessStore.getState().fetch();
    expect(fetchSpy).not.toHaveBeenCalled();
  });
});
