import { BUILTIN_MASK_STORE, loadBuiltinMasks, useMaskStore, withGlobalConfig } from '../../store';
import type { Mask } from '../../store/chat-records';

/** The mask a link names: a user mask, else a built-in one (waiting for masks.json first). */
export async function findLinkedMask(id: string): Promise<Mask | undefined> {
  const userMask = useMaskStore.getState().get(id);
  if (userMask) return userMask;
  await loadBuiltinMasks();
  const builtin = BUILTIN_MASK_STORE.get(id);
  return builtin && withGlobalConfig(builtin);
}
