// What the model is doing besides writing, for the chat header. Not persisted.
import { create } from 'zustand';

const SEARCH_RESET_MS = 60000;
const CREATING_FILE_RESET_MS = 120000;

interface ActivityState {
  searching: boolean;
  searchQuery?: string;
  creatingFile: boolean;
  creatingFileName?: string;
  setSearching(flag: boolean, query?: string): void;
  setCreatingFile(flag: boolean, name?: string): void;
  reset(): void;
}

let searchTimer: ReturnType<typeof setTimeout> | undefined;
let fileTimer: ReturnType<typeof setTimeout> | undefined;

export const useActivityStatus = create<ActivityState>()((set) => ({
  searching: false,
  creatingFile: false,

  setSearching(flag, query) {
    clearTimeout(searchTimer);
    set({ searching: flag, searchQuery: flag ? query : undefined });
    // A lost "done" event must not leave the indicator on for good.
    if (flag) {
      searchTimer = setTimeout(
        () => set({ searching: false, searchQuery: undefined }),
        SEARCH_RESET_MS,
      );
    }
  },

  setCreatingFile(flag, name) {
    clearTimeout(fileTimer);
    set({ creatingFile: flag, creatingFileName: flag ? name : undefined });
    if (flag) {
      fileTimer = setTimeout(
        () => set({ creatingFile: false, creatingFileName: undefined }),
        CREATING_FILE_RESET_MS,
      );
    }
  },

  reset() {
    clearTimeout(searchTimer);
    clearTimeout(fileTimer);
    set({
      searching: false,
      searchQuery: undefined,
      creatingFile: false,
      creatingFileName: undefined,
    });
  },
}));
