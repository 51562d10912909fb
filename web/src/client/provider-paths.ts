import { hostConfig } from '../host';

// Public origins of the providers; only the KivoAPI service's comes from the host.
export const OPENAI_BASE_URL = 'https://api.openai.com';
export const ANTHROPIC_BASE_URL = 'https://api.anthropic.com';
export const GEMINI_BASE_URL = 'https://generativelanguage.googleapis.com/';
export const BAIDU_BASE_URL = 'https://aip.baidubce.com';
export const BAIDU_OAUTH_URL = `${BAIDU_BASE_URL}/oauth/2.0/token`;
export const BYTEDANCE_BASE_URL = 'https://ark.cn-beijing.volces.com';
export const ALIBABA_BASE_URL = 'https://dashscope.aliyuncs.com/api/';
export const TENCENT_BASE_URL = 'https://hunyuan.tencentcloudapi.com';
export const MOONSHOT_BASE_URL = 'https://api.moonshot.cn';
export const STABILITY_BASE_URL = 'https://api.stability.ai';
export const IFLYTEK_BASE_URL = 'https://spark-api-open.xf-yun.com';
export const DEEPSEEK_BASE_URL = 'https://api.deepseek.com';
export const XAI_BASE_URL = 'https://api.x.ai';
export const CHATGLM_BASE_URL = 'https://open.bigmodel.cn';
export const SILICONFLOW_BASE_URL = 'https://api.siliconflow.cn';
export const AI302_BASE_URL = 'https://api.302.ai';

export const CLOUDFLARE_AI_GATEWAY_HOST = 'gateway.ai.cloudflare.com';
export const SHAREGPT_API_URL = 'https://sharegpt.com/api/conversations';
export const SHAREGPT_LINK_ORIGIN = 'https://shareg.pt';

/** The service's web origin, from the host. */
export function serviceOrigin(): string {
  return hostConfig().serviceOrigin;
}

/** The service's API base (origin + "/v1"), from the host. */
export function serviceApiBase(): string {
  return hostConfig().serviceApiBase;
}

export const OpenaiPath = {
  ChatPath: 'v1/chat/completions',
  SpeechPath: 'v1/audio/speech',
  ImagePath: 'v1/images/generations',
  UsagePath: 'dashboard/billing/usage',
  SubsPath: 'dashboard/billing/subscription',
  ListModelPath: 'v1/models',
};

export const Azure = {
  ChatPath: (deployName: string, apiVersion: string) =>
    `deployments/${deployName}/chat/completions?api-version=${apiVersion}`,
  ImagePath: (deployName: string, apiVersion: string) =>
    `deployments/${deployName}/images/generations?api-version=${apiVersion}`,
  ExampleEndpoint: 'https://{resource-url}/openai',
};

export const Google = {
  ExampleEndpoint: GEMINI_BASE_URL,
  ChatPath: (modelName: string) => `v1beta/models/${modelName}:streamGenerateContent`,
};

export const Anthropic = {
  ChatPath: 'v1/messages',
  ExampleEndpoint: ANTHROPIC_BASE_URL,
  Vision: '2023-06-01',
};

export const Baidu = {
  ExampleEndpoint: BAIDU_BASE_URL,
  ChatPath: (endpoint: string) => `rpc/2.0/ai_custom/v1/wenxinworkshop/chat/${endpoint}`,
};

export const ByteDance = {
  ExampleEndpoint: BYTEDANCE_BASE_URL,
  ChatPath: 'api/v3/chat/completions',
};

export const Alibaba = {
  ExampleEndpoint: ALIBABA_BASE_URL,
  ChatPath: (modelName: string) =>
    modelName.includes('vl') || modelName.includes('omni')
      ? 'v1/services/aigc/multimodal-generation/generation'
      : 'v1/services/aigc/text-generation/generation',
};

export const Tencent = { ExampleEndpoint: TENCENT_BASE_URL };
export const Moonshot = { ExampleEndpoint: MOONSHOT_BASE_URL, ChatPath: 'v1/chat/completions' };
export const Stability = {
  GeneratePath: 'v2beta/stable-image/generate',
  ExampleEndpoint: STABILITY_BASE_URL,
};
export const Iflytek = { ExampleEndpoint: IFLYTEK_BASE_URL, ChatPath: 'v1/chat/completions' };
export const XAI = { ExampleEndpoint: XAI_BASE_URL, ChatPath: 'v1/chat/completions' };

export const ChatGLM = {
  ExampleEndpoint: CHATGLM_BASE_URL,
  ChatPath: 'api/paas/v4/chat/completions',
  ImagePath: 'api/paas/v4/images/generations',
  VideoPath: 'api/paas/v4/videos/generations',
};

export const DeepSeek = { ExampleEndpoint: DEEPSEEK_BASE_URL, ChatPath: 'chat/completions' };

export const SiliconFlow = {
  ExampleEndpoint: SILICONFLOW_BASE_URL,
  ChatPath: 'v1/chat/completions',
  ListModelPath: 'v1/models?&sub_type=chat',
};

export const AI302 = {
  ExampleEndpoint: AI302_BASE_URL,
  ChatPath: 'v1/chat/completions',
  ListModelPath: 'v1/models?llm=1',
};

export const KivoAPIPath = {
  ChatPath: 'chat/completions',
  ListModelPath: 'models',
  ImageListModelPath: 'images/models',
  ImagePath: 'images/generations',
  ImageEditPath: 'images/edits',
  UsagePath: 'usage',
  FilesPath: 'files',
  FilesUsagePath: 'files/usage',
  FilesDeletePath: 'files/delete',
  FilesListPath: 'files/list',
  FilesSyncPath: 'files/sync',
  FilesTopicPath: 'files/topic',
};
