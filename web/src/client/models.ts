import type { ProviderName } from './providers';

export interface ModelProviderInfo {
  /** Lower-case provider id, e.g. "kivoapi". */
  id: string;
  providerName: ProviderName | string;
  providerType: string;
  sorted: number;
}

export interface ModelEntry {
  name: string;
  displayName?: string;
  available: boolean;
  sorted: number;
  provider?: ModelProviderInfo;
  isDefault?: boolean;
}

const openaiModels = [
  'gpt-3.5-turbo',
  'gpt-3.5-turbo-1106',
  'gpt-3.5-turbo-0125',
  'gpt-4',
  'gpt-4-0613',
  'gpt-4-32k',
  'gpt-4-32k-0613',
  'gpt-4-turbo',
  'gpt-4-turbo-preview',
  'gpt-4.1',
  'gpt-4.1-2025-04-14',
  'gpt-4.1-mini',
  'gpt-4.1-mini-2025-04-14',
  'gpt-4.1-nano',
  'gpt-4.1-nano-2025-04-14',
  'gpt-4.5-preview',
  'gpt-4.5-preview-2025-02-27',
  'gpt-5-chat',
  'gpt-5-mini',
  'gpt-5-nano',
  'gpt-5',
  'gpt-5-chat-2025-01-01-preview',
  'gpt-4o',
  'gpt-4o-2024-05-13',
  'gpt-4o-2024-08-06',
  'gpt-4o-2024-11-20',
  'chatgpt-4o-latest',
  'gpt-4o-mini',
  'gpt-4o-mini-2024-07-18',
  'gpt-4-vision-preview',
  'gpt-4-turbo-2024-04-09',
  'gpt-4-1106-preview',
  'dall-e-3',
  'o1-mini',
  'o1-preview',
  'o3-mini',
  'o3',
  'o4-mini',
];

const googleModels = [
  'gemini-1.5-pro-latest',
  'gemini-1.5-pro',
  'gemini-1.5-pro-002',
  'gemini-1.5-flash-latest',
  'gemini-1.5-flash-8b-latest',
  'gemini-1.5-flash',
  'gemini-1.5-flash-8b',
  'gemini-1.5-flash-002',
  'learnlm-1.5-pro-experimental',
  'gemini-exp-1206',
  'gemini-2.0-flash',
  'gemini-2.0-flash-exp',
  'gemini-2.0-flash-lite-preview-02-05',
  'gemini-2.0-flash-thinking-exp',
  'gemini-2.0-flash-thinking-exp-1219',
  'gemini-2.0-flash-thinking-exp-01-21',
  'gemini-2.0-pro-exp',
  'gemini-2.0-pro-exp-02-05',
  'gemini-2.5-pro-preview-06-05',
  'gemini-2.5-pro',
];

const anthropicModels = [
  'claude-instant-1.2',
  'claude-2.0',
  'claude-2.1',
  'claude-3-sonnet-20240229',
  'claude-3-opus-20240229',
  'claude-3-opus-latest',
  'claude-3-haiku-20240307',
  'claude-3-5-haiku-20241022',
  'claude-3-5-haiku-latest',
  'claude-3-5-sonnet-20240620',
  'claude-3-5-sonnet-20241022',
  'claude-3-5-sonnet-latest',
  'claude-3-7-sonnet-20250219',
  'claude-3-7-sonnet-latest',
  'claude-sonnet-4-20250514',
  'claude-opus-4-20250514',
];

const baiduModels = [
  'ernie-4.0-turbo-8k',
  'ernie-4.0-8k',
  'ernie-4.0-8k-preview',
  'ernie-4.0-8k-preview-0518',
  'ernie-4.0-8k-latest',
  'ernie-3.5-8k',
  'ernie-3.5-8k-0205',
  'ernie-speed-128k',
  'ernie-speed-8k',
  'ernie-lite-8k',
  'ernie-tiny-8k',
];

const bytedanceModels = [
  'Doubao-lite-4k',
  'Doubao-lite-32k',
  'Doubao-lite-128k',
  'Doubao-pro-4k',
  'Doubao-pro-32k',
  'Doubao-pro-128k',
];

const alibabaModels = [
  'qwen-turbo',
  'qwen-plus',
  'qwen-max',
  'qwen-max-0428',
  'qwen-max-0403',
  'qwen-max-0107',
  'qwen-max-longcontext',
  'qwen-omni-turbo',
  'qwen-vl-plus',
  'qwen-vl-max',
];

const tencentModels = [
  'hunyuan-pro',
  'hunyuan-standard',
  'hunyuan-lite',
  'hunyuan-role',
  'hunyuan-functioncall',
  'hunyuan-code',
  'hunyuan-vision',
];

const moonshotModels = [
  'moonshot-v1-auto',
  'moonshot-v1-8k',
  'moonshot-v1-32k',
  'moonshot-v1-128k',
  'moonshot-v1-8k-vision-preview',
  'moonshot-v1-32k-vision-preview',
  'moonshot-v1-128k-vision-preview',
  'kimi-thinking-preview',
  'kimi-k2-0711-preview',
  'kimi-latest',
];

const iflytekModels = ['general', 'generalv3', 'pro-128k', 'generalv3.5', '4.0Ultra'];

const xAIModels = [
  'grok-beta',
  'grok-2',
  'grok-2-1212',
  'grok-2-latest',
  'grok-vision-beta',
  'grok-2-vision-1212',
  'grok-2-vision',
  'grok-2-vision-latest',
  'grok-3-mini-fast-beta',
  'grok-3-mini-fast',
  'grok-3-mini-fast-latest',
  'grok-3-mini-beta',
  'grok-3-mini',
  'grok-3-mini-latest',
  'grok-3-fast-beta',
  'grok-3-fast',
  'grok-3-fast-latest',
  'grok-3-beta',
  'grok-3',
  'grok-3-latest',
  'grok-4',
  'grok-4-0709',
  'grok-4-fast-non-reasoning',
  'grok-4-fast-reasoning',
  'grok-code-fast-1',
];

const chatglmModels = [
  'glm-4-plus',
  'glm-4-0520',
  'glm-4',
  'glm-4-air',
  'glm-4-airx',
  'glm-4-long',
  'glm-4-flashx',
  'glm-4-flash',
  'glm-4v-plus',
  'glm-4v',
  'glm-4v-flash',
  'cogview-3-plus',
  'cogview-3',
  'cogview-3-flash',
];

const deepseekModels = ['deepseek-chat', 'deepseek-coder', 'deepseek-reasoner'];

const siliconflowModels = [
  'Qwen/Qwen2.5-7B-Instruct',
  'Qwen/Qwen2.5-72B-Instruct',
  'deepseek-ai/DeepSeek-R1',
  'deepseek-ai/DeepSeek-R1-Distill-Llama-70B',
  'deepseek-ai/DeepSeek-R1-Distill-Llama-8B',
  'deepseek-ai/DeepSeek-R1-Distill-Qwen-1.5B',
  'deepseek-ai/DeepSeek-R1-Distill-Qwen-14B',
  'deepseek-ai/DeepSeek-R1-Distill-Qwen-32B',
  'deepseek-ai/DeepSeek-R1-Distill-Qwen-7B',
  'deepseek-ai/DeepSeek-V3',
  'meta-llama/Llama-3.3-70B-Instruct',
  'THUDM/glm-4-9b-chat',
  'Pro/deepseek-ai/DeepSeek-R1',
  'Pro/deepseek-ai/DeepSeek-V3',
];

const ai302Models = [
  'deepseek-chat',
  'gpt-4o',
  'chatgpt-4o-latest',
  'llama3.3-70b',
  'deepseek-reasoner',
  'gemini-2.0-flash',
  'claude-3-7-sonnet-20250219',
  'claude-3-7-sonnet-latest',
  'grok-3-beta',
  'grok-3-mini-beta',
  'gpt-4.1',
  'gpt-4.1-mini',
  'o3',
  'o4-mini',
  'qwen3-235b-a22b',
  'qwen3-32b',
  'gemini-2.5-pro-preview-05-06',
  'llama-4-maverick',
  'gemini-2.5-flash',
  'claude-sonnet-4-20250514',
  'claude-opus-4-20250514',
  'gemini-2.5-pro',
];

function provider(id: string, providerName: ProviderName, sorted: number): ModelProviderInfo {
  return { id, providerName, providerType: id, sorted };
}

const BUILTIN_PROVIDER_MODELS: [ModelProviderInfo, string[]][] = [
  [provider('openai', 'OpenAI', 1), openaiModels],
  [provider('azure', 'Azure', 2), openaiModels],
  [provider('google', 'Google', 3), googleModels],
  [provider('anthropic', 'Anthropic', 4), anthropicModels],
  [provider('baidu', 'Baidu', 5), baiduModels],
  [provider('bytedance', 'ByteDance', 6), bytedanceModels],
  [provider('alibaba', 'Alibaba', 7), alibabaModels],
  [provider('tencent', 'Tencent', 8), tencentModels],
  [provider('moonshot', 'Moonshot', 9), moonshotModels],
  [provider('iflytek', 'Iflytek', 10), iflytekModels],
  [provider('xai', 'XAI', 11), xAIModels],
  [provider('chatglm', 'ChatGLM', 12), chatglmModels],
  [provider('deepseek', 'DeepSeek', 13), deepseekModels],
  [provider('siliconflow', 'SiliconFlow', 14), siliconflowModels],
  [provider('ai302', '302.AI', 15), ai302Models],
  // The service's own rows come from its model list, never from here.
  [provider('kivoapi', 'KivoAPI', 0), []],
];

function buildBuiltinModels(): ModelEntry[] {
  let seq = 1000;
  const rows: ModelEntry[] = [];
  for (const [info, names] of BUILTIN_PROVIDER_MODELS) {
    for (const name of names) {
      rows.push({ name, available: false, sorted: seq++, provider: { ...info } });
    }
  }
  return rows;
}

export const BUILTIN_MODELS: readonly ModelEntry[] = buildBuiltinModels();

/** The only service models the desktop program offers. */
export const DESKTOP_ALLOWED_MODELS = ['claude-haiku-5-5', 'gpt-image-2.5-flare'] as const;
export const DESKTOP_FALLBACK_IMAGE_MODEL = 'gpt-image-2.5-flare';

export function isDesktopAllowedModel(name: string | undefined): boolean {
  const key = (name ?? '').trim().toLowerCase();
  return DESKTOP_ALLOWED_MODELS.some((allowed) => allowed.toLowerCase() === key);
}

export const VISION_MODEL_PATTERNS: RegExp[] = [
  /vision/,
  /gpt-4o/,
  /gpt-4\.1/,
  /claude.*[34]/,
  /claude-/,
  /claude.*-5-/,
  /claude.*5-5/,
  /gemini-1\.5/,
  /gemini-exp/,
  /gemini-2\.[05]/,
  /learnlm/,
  /qwen-vl/,
  /qwen2-vl/,
  /gpt-4-turbo(?!.*preview)/,
  /^dall-e-3$/,
  /glm-4v/,
  /vl/i,
  /o3/,
  /o4-mini/,
  /grok-4/i,
  /gpt-5/,
];

export const NON_VISION_MODEL_PATTERNS: RegExp[] = [/claude-3-5-haiku-20241022/];

export const STANDARD_TIMEOUT_MS = 60000;
export const THINKING_TIMEOUT_MS = 300000;

const cutoff = (month: string, models: string[]) => models.map((m) => [m, month] as const);

export const KNOWLEDGE_CUTOFF: Record<string, string> = Object.fromEntries([
  ['default', '2021-09'],
  ...cutoff('2023-04', ['gpt-4-vision-preview']),
  ...cutoff('2023-10', [
    'gpt-4.5-preview',
    'gpt-4.5-preview-2025-02-27',
    'gpt-4o',
    'gpt-4o-2024-05-13',
    'gpt-4o-2024-08-06',
    'gpt-4o-2024-11-20',
    'chatgpt-4o-latest',
    'gpt-4o-mini',
    'gpt-4o-mini-2024-07-18',
    'o1-mini-2024-09-12',
    'o1-mini',
    'o1-preview-2024-09-12',
    'o1-preview',
    'o1-2024-12-17',
    'o1',
    'o3-mini-2025-01-31',
    'o3-mini',
  ]),
  ...cutoff('2023-12', [
    'gpt-4-turbo',
    'gpt-4-turbo-2024-04-09',
    'gpt-4-turbo-preview',
    'gemini-pro',
    'gemini-pro-vision',
  ]),
  ...cutoff('2024-06', [
    'gpt-4.1',
    'gpt-4.1-2025-04-14',
    'gpt-4.1-mini',
    'gpt-4.1-mini-2025-04-14',
    'gpt-4.1-nano',
    'gpt-4.1-nano-2025-04-14',
  ]),
  ...cutoff('2024-07', ['deepseek-chat', 'deepseek-coder']),
]);

export function knowledgeCutoff(model: string): string {
  return KNOWLEDGE_CUTOFF[model] ?? KNOWLEDGE_CUTOFF.default;
}

/** Model names the summaries fall back to. */
export const SUMMARIZE_MODEL = 'gpt-4o-mini';
export const GEMINI_SUMMARIZE_MODEL = 'gemini-pro';
export const DEEPSEEK_SUMMARIZE_MODEL = 'deepseek-chat';
