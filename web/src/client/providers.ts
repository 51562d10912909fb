// The model providers the page knows, with the names they are stored under.

// Set by the build (on unless the build asks for every provider).
declare const __KIVO_SINGLE_SERVICE_MODE__: boolean;

/** Every chat goes to the KivoAPI service; the other providers stay reachable by kind only. */
export const SINGLE_SERVICE_MODE: boolean = __KIVO_SINGLE_SERVICE_MODE__;

export enum ServiceProvider {
  OpenAI = 'OpenAI',
  Azure = 'Azure',
  Google = 'Google',
  Anthropic = 'Anthropic',
  Baidu = 'Baidu',
  ByteDance = 'ByteDance',
  Alibaba = 'Alibaba',
  Tencent = 'Tencent',
  Moonshot = 'Moonshot',
  Stability = 'Stability',
  Iflytek = 'Iflytek',
  XAI = 'XAI',
  ChatGLM = 'ChatGLM',
  DeepSeek = 'DeepSeek',
  SiliconFlow = 'SiliconFlow',
  AI302 = '302.AI',
  KivoAPI = 'KivoAPI',
}

/** The value sessions, masks and model rows store in `providerName`. */
export type ProviderName = `${ServiceProvider}`;

/** The providers the settings screen lets the user pick. */
export const SELECTABLE_PROVIDERS: ProviderName[] = SINGLE_SERVICE_MODE
  ? [ServiceProvider.KivoAPI]
  : Object.values(ServiceProvider);

export enum ModelProvider {
  Stability = 'Stability',
  GPT = 'GPT',
  GeminiPro = 'GeminiPro',
  Claude = 'Claude',
  Ernie = 'Ernie',
  Doubao = 'Doubao',
  Qwen = 'Qwen',
  Hunyuan = 'Hunyuan',
  Moonshot = 'Moonshot',
  Iflytek = 'Iflytek',
  XAI = 'XAI',
  ChatGLM = 'ChatGLM',
  DeepSeek = 'DeepSeek',
  SiliconFlow = 'SiliconFlow',
  AI302 = '302.AI',
  KivoAPI = 'KivoAPI',
}

/** The kind of client object that talks to a provider. */
export type ClientKind = `${ModelProvider}`;

/** Same-origin proxy paths: the default base URL outside the desktop program. */
export enum ProxyPath {
  Cors = '',
  Azure = '/api/azure',
  OpenAI = '/api/openai',
  KivoAPI = '/api/kivoapi',
  Anthropic = '/api/anthropic',
  Google = '/api/google',
  Baidu = '/api/baidu',
  ByteDance = '/api/bytedance',
  Alibaba = '/api/alibaba',
  Tencent = '/api/tencent',
  Moonshot = '/api/moonshot',
  Iflytek = '/api/iflytek',
  Stability = '/api/stability',
  Artifacts = '/api/artifacts',
  XAI = '/api/xai',
  ChatGLM = '/api/chatglm',
  DeepSeek = '/api/deepseek',
  SiliconFlow = '/api/siliconflow',
  AI302 = '/api/302ai',
}

export enum GoogleSafetySettingsThreshold {
  BLOCK_NONE = 'BLOCK_NONE',
  BLOCK_ONLY_HIGH = 'BLOCK_ONLY_HIGH',
  BLOCK_MEDIUM_AND_ABOVE = 'BLOCK_MEDIUM_AND_ABOVE',
  BLOCK_LOW_AND_ABOVE = 'BLOCK_LOW_AND_ABOVE',
}
export type SafetyThreshold = `${GoogleSafetySettingsThreshold}`;

export const MESSAGE_ROLES = ['system', 'user', 'assistant'] as const;
