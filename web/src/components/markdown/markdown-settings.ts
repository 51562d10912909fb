import { createContext, useContext } from 'react';

export interface MarkdownSettings {
  artifacts: boolean;
  codeFold: boolean;
}

export const MarkdownSettingsContext = createContext<MarkdownSettings>({
  artifacts: true,
  codeFold: true,
});

export const useMarkdownSettings = () => useContext(MarkdownSettingsContext);

/** True for a `code` element that sits in a fenced block. */
export const InsidePreContext = createContext(false);
