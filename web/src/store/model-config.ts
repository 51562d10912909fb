import { getClientConfig } from '../utils/client-config';

export type SubmitKey = 'Enter' | 'Ctrl + Enter' | 'Shift + Enter' | 'Alt + Enter' | 'Meta + Enter';
export const SUBMIT_KEYS: SubmitKey[] = [
  'Enter',
  'Ctrl + Enter',
  'Shift + Enter',
  'Alt + Enter',
  'Meta + Enter',
];

export type Theme = 'auto' | 'dark' | 'light';
export const THEMES: Theme[] = ['auto', 'dark', 'light'];

export type ReasoningEffort = 'auto' | 'none' | 'low' | 'medium' | 'high' | 'max';
export const REASONING_EFFORTS: ReasoningEffort[] = [
  'auto',
  'none',
  'low',
  'medium',
  'high',
  'max',
];

export interface ModelConfig {
  model: string;
  providerName: string;
  temperature: number;
  top_p: number;
  max_tokens: number;
  presence_penalty: number;
  frequency_penalty: number;
  sendMemory: boolean;
  historyMessageCount: number;
  compressMessageLengthThreshold: number;
  compressModel: string;
  compressProviderName: string;
  enableInjectSystemPrompts: boolean;
  template: string;
  size: string;
  quality: string;
  style: string;
  effort: string;
  imageModel: string;
  imageQuality: string;
  imageSize: string;
  imageFormat: string;
  imageCount: number;
}

export function defaultModelConfig(): ModelConfig {
  return {
    model: '',
    providerName: 'KivoAPI',
    temperature: 0.5,
    top_p: 1,
    max_tokens: 4000,
    presence_penalty: 0,
    frequency_penalty: 0,
    sendMemory: true,
    historyMessageCount: 4,
    compressMessageLengthThreshold: 1000,
    compressModel: '',
    compressProviderName: '',
    enableInjectSystemPrompts: true,
    template: getClientConfig().template,
    size: '1024x1024',
    quality: 'standard',
    style: 'vivid',
    effort: 'auto',
    imageModel: '',
    imageQuality: 'low',
    imageSize: 'auto',
    imageFormat: 'png',
    imageCount: 1,
  };
}

/**
 * The defaults that new global configurations start from. The server configuration may set
 * the default model here without touching the user's values.
 */
export const DEFAULT_MODEL_CONFIG: ModelConfig = defaultModelConfig();

export interface TTSConfig {
  enable: boolean;
  autoplay: boolean;
  engine: string;
  model: string;
  voice: string;
  speed: number;
}

export interface RealtimeConfig {
  enable: boolean;
  provider: string;
  model: string;
  apiKey: string;
  azure: { endpoint: string; deployment: string };
  temperature: number;
  voice: string;
}

function clampOr(value: unknown, min: number, max: number, fallback: number): number {
  const n = typeof value === 'number' ? value : Number.NaN;
  if (Number.isNaN(n)) return fallback;
  return Math.min(max, Math.max(min, n));
}

/** Maps a typed or slid value to the value that is stored. */
export const ModalConfigValidator = {
  temperature: (value: unknown) => clampOr(value, 0, 2, 1),
  top_p: (value: unknown) => clampOr(value, 0, 1, 1),
  max_tokens: (value: unknown) => clampOr(value, 0, 512000, 1024),
  presence_penalty: (value: unknown) => clampOr(value, -2, 2, 0),
  frequency_penalty: (value: unknown) => clampOr(value, -2, 2, 0),
  model: (value: string) => value,
};

export const TTSConfigValidator = {
  speed: (value: unknown) => clampOr(value, 0.25, 4, 1),
  engine: (value: string) => value,
  model: (value: string) => value,
  voice: (value: string) => value,
};
