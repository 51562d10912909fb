import { isDesktopApp } from '../host';
import { DEFAULT_INPUT_TEMPLATE } from '../constants';

export interface ClientConfig {
  /** True inside the desktop program. */
  isApp: boolean;
  /** "export": a static build with no server of its own, as every build of this page is. */
  buildMode: 'export' | 'standalone';
  /** Default input template of new model configurations. */
  template: string;
}

export function getClientConfig(): ClientConfig {
  return { isApp: isDesktopApp(), buildMode: 'export', template: DEFAULT_INPUT_TEMPLATE };
}
