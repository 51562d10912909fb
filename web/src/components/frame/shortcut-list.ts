import Locale from '../../locales';
import type { SubmitKey } from '../../store';

export interface ShortcutRow {
  keys: string[];
  label: string;
}

/** Every key the program answers to, as the shortcut sheet lists them. */
export function shortcutRows(submitKey: SubmitKey): ShortcutRow[] {
  const S = Locale.Chat.Shortcuts;
  return [
    { keys: ['Ctrl + N', 'Ctrl + Shift + O'], label: S.NewChat },
    { keys: ['Ctrl + K', 'Ctrl + F'], label: Locale.Home.SearchChat },
    { keys: ['Ctrl + ,'], label: Locale.Home.Settings },
    { keys: ['Ctrl + /'], label: S.ShowSheet },
    { keys: [submitKey], label: S.Send },
    { keys: ['↑'], label: S.RecallInput },
    { keys: ['Esc'], label: S.StopAnswer },
    { keys: ['Shift + Esc'], label: S.FocusInput },
    { keys: ['Ctrl + Shift + C'], label: S.CopyLastMessage },
    { keys: ['Ctrl + Shift + ;'], label: S.CopyLastCode },
    { keys: ['Ctrl + Shift + Backspace'], label: S.ClearContext },
    { keys: ['Alt + ↑', 'Ctrl + ↑'], label: S.PrevChat },
    { keys: ['Alt + ↓', 'Ctrl + ↓'], label: S.NextChat },
    { keys: ['Ctrl + Enter'], label: S.SaveEdit },
    { keys: ['Ctrl + +', 'Ctrl + −'], label: S.Zoom },
    { keys: ['Ctrl + 0'], label: S.ZoomReset },
  ];
}
