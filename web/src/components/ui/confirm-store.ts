import { create } from 'zustand';

interface PendingConfirm {
  text: string;
  resolve(ok: boolean): void;
}

export const useConfirm = create<{ pending: PendingConfirm | null }>(() => ({ pending: null }));

/** Asks the user; resolves true on confirm, false on cancel or when replaced by another. */
export function showConfirm(text: string): Promise<boolean> {
  return new Promise((resolve) => {
    useConfirm.getState().pending?.resolve(false);
    useConfirm.setState({ pending: { text, resolve } });
  });
}

export function answerConfirm(ok: boolean): void {
  const pending = useConfirm.getState().pending;
  useConfirm.setState({ pending: null });
  pending?.resolve(ok);
}
