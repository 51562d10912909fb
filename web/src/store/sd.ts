// The Stability image page's tasks, kept across restarts in the "sd-list" store.
import { generateStabilityImage, type StabilityParams } from '../client/stability-image';
import { StoreKey, STORE_VERSION } from '../constants';
import { newId } from '../utils/id';
import { useAccessStore } from './access';
import { createPersistStore } from './persist';

export type SdTaskStatus = 'wait' | 'running' | 'success' | 'error';

export interface SdTask {
  id: string;
  model: string;
  params: StabilityParams;
  status: SdTaskStatus;
  /** The picture as a data URL, once it arrived. */
  image?: string;
  error?: string;
  createdAt: number;
}

const initialSdState = { draw: [] as SdTask[] };

export const useSdStore = createPersistStore(
  initialSdState,
  (set, get) => {
    const update = (id: string, change: Partial<SdTask>) =>
      set({ draw: get().draw.map((task) => (task.id === id ? { ...task, ...change } : task)) });
    return {
      /** Adds the task first in the list and runs it; resolves when it has ended. */
      async submit(params: StabilityParams): Promise<void> {
        const task: SdTask = {
          id: newId(),
          model: params.model,
          params,
          status: 'wait',
          createdAt: Date.now(),
        };
        set({ draw: [task, ...get().draw] });
        update(task.id, { status: 'running' });
        const access = useAccessStore.getState();
        try {
          const image = await generateStabilityImage(
            access.stabilityUrl,
            access.stabilityApiKey,
            params,
          );
          update(task.id, { status: 'success', image });
        } catch (error) {
          console.error('[SD] generation failed', error);
          update(task.id, {
            status: 'error',
            error: error instanceof Error ? error.message : String(error),
          });
        }
      },

      remove(id: string): void {
        set({ draw: get().draw.filter((task) => task.id !== id) });
      },
    };
  },
  {
    name: StoreKey.SdList,
    version: STORE_VERSION[StoreKey.SdList],
    // A task still marked as running was cut off when the program ended.
    merge(persisted, current) {
      const stored = (persisted ?? {}) as Partial<typeof initialSdState>;
      const draw = Array.isArray(stored.draw) ? stored.draw : [];
      return {
        ...current,
        draw: draw.map((task) =>
          task.status === 'wait' || task.status === 'running'
            ? { ...task, status: 'error' as const, error: task.error ?? 'interrupted' }
            : task,
        ),
      };
    },
  },
);
