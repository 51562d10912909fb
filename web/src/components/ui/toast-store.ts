import { create } from 'zustand';
import type { ToastAction } from '../../store/chat-effects';

export const TOAST_DEFAULT_MS = 3000;

export interface ToastItem {
  id: number;
  content: string;
  action?: ToastAction;
}

interface ToastState {
  toasts: ToastItem[];
  dismiss(id: number): void;
}

let nextId = 1;

export const useToasts = create<ToastState>((set) => ({
  toasts: [],
  dismiss: (id) => set((s) => ({ toasts: s.toasts.filter((t) => t.id !== id) })),
}));

/** Shows a toast with an optional action; it goes away by itself after `durationMs`. */
export function showToast(content: string, action?: ToastAction, durationMs = TOAST_DEFAULT_MS) {
  const id = nextId++;
  useToasts.setState((s) => ({ toasts: [...s.toasts.slice(-3), { id, content, action }] }));
  setTimeout(() => useToasts.getState().dismiss(id), durationMs);
  return id;
}
