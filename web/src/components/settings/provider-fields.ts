// The access-store fields each provider's rows edit, in the order they are shown.
import * as Paths from '../../client/provider-paths';
import { GoogleSafetySettingsThreshold, ServiceProvider } from '../../client/providers';
import Locale from '../../locales';
import type { AccessState } from '../../store';

type StringField = {
  [K in keyof AccessState]: AccessState[K] extends string ? K : never;
}[keyof AccessState];

export interface ProviderField {
  field: StringField;
  kind: 'endpoint' | 'secret' | 'text' | 'select';
  texts: { Title: string; SubTitle: string; Placeholder?: string };
  /** The public address shown as the example of an endpoint. */
  example?: string;
  options?: readonly string[];
}

const A = Locale.Settings.Access;

const endpoint = (
  field: StringField,
  texts: ProviderField['texts'],
  example: string,
): ProviderField => ({ field, kind: 'endpoint', texts, example });
const secret = (field: StringField, texts: ProviderField['texts']): ProviderField => ({
  field,
  kind: 'secret',
  texts,
});
const text = (field: StringField, texts: ProviderField['texts']): ProviderField => ({
  field,
  kind: 'text',
  texts,
});

export const PROVIDER_FIELDS: Partial<Record<string, ProviderField[]>> = {
  [ServiceProvider.OpenAI]: [
    endpoint('openaiUrl', A.OpenAI.Endpoint, Paths.OPENAI_BASE_URL),
    secret('openaiApiKey', A.OpenAI.ApiKey),
  ],
  [ServiceProvider.Azure]: [
    endpoint('azureUrl', A.Azure.Endpoint, 'https://{resource-url}/openai'),
    secret('azureApiKey', A.Azure.ApiKey),
    text('azureApiVersion', A.Azure.ApiVersion),
  ],
  [ServiceProvider.Google]: [
    endpoint('googleUrl', A.Google.Endpoint, Paths.GEMINI_BASE_URL),
    secret('googleApiKey', A.Google.ApiKey),
    text('googleApiVersion', A.Google.ApiVersion),
    {
      field: 'googleSafetySettings',
      kind: 'select',
      texts: A.Google.SafetySettings,
      options: Object.values(GoogleSafetySettingsThreshold),
    },
  ],
  [ServiceProvider.Anthropic]: [
    endpoint('anthropicUrl', A.Anthropic.Endpoint, Paths.ANTHROPIC_BASE_URL),
    secret('anthropicApiKey', A.Anthropic.ApiKey),
    text('anthropicApiVersion', A.Anthropic.ApiVersion),
  ],
  [ServiceProvider.Baidu]: [
    endpoint('baiduUrl', A.Baidu.Endpoint, Paths.BAIDU_BASE_URL),
    secret('baiduApiKey', A.Baidu.ApiKey),
    secret('baiduSecretKey', A.Baidu.SecretKey),
  ],
  [ServiceProvider.Tencent]: [
    endpoint('tencentUrl', A.Tencent.Endpoint, Paths.TENCENT_BASE_URL),
    secret('tencentSecretId', A.Tencent.SecretId),
    secret('tencentSecretKey', A.Tencent.SecretKey),
  ],
  [ServiceProvider.ByteDance]: [
    endpoint('bytedanceUrl', A.ByteDance.Endpoint, Paths.BYTEDANCE_BASE_URL),
    secret('bytedanceApiKey', A.ByteDance.ApiKey),
  ],
  [ServiceProvider.Alibaba]: [
    endpoint('alibabaUrl', A.Alibaba.Endpoint, Paths.ALIBABA_BASE_URL),
    secret('alibabaApiKey', A.Alibaba.ApiKey),
  ],
  [ServiceProvider.Moonshot]: [
    endpoint('moonshotUrl', A.Moonshot.Endpoint, Paths.MOONSHOT_BASE_URL),
    secret('moonshotApiKey', A.Moonshot.ApiKey),
  ],
  [ServiceProvider.DeepSeek]: [
    endpoint('deepseekUrl', A.DeepSeek.Endpoint, Paths.DEEPSEEK_BASE_URL),
    secret('deepseekApiKey', A.DeepSeek.ApiKey),
  ],
  [ServiceProvider.XAI]: [
    endpoint('xaiUrl', A.XAI.Endpoint, Paths.XAI_BASE_URL),
    secret('xaiApiKey', A.XAI.ApiKey),
  ],
  [ServiceProvider.ChatGLM]: [
    endpoint('chatglmUrl', A.ChatGLM.Endpoint, Paths.CHATGLM_BASE_URL),
    secret('chatglmApiKey', A.ChatGLM.ApiKey),
  ],
  [ServiceProvider.SiliconFlow]: [
    endpoint('siliconflowUrl', A.SiliconFlow.Endpoint, Paths.SILICONFLOW_BASE_URL),
    secret('siliconflowApiKey', A.SiliconFlow.ApiKey),
  ],
  [ServiceProvider.Stability]: [
    endpoint('stabilityUrl', A.Stability.Endpoint, Paths.STABILITY_BASE_URL),
    secret('stabilityApiKey', A.Stability.ApiKey),
  ],
  [ServiceProvider.Iflytek]: [
    endpoint('iflytekUrl', A.Iflytek.Endpoint, Paths.IFLYTEK_BASE_URL),
    secret('iflytekApiKey', A.Iflytek.ApiKey),
    secret('iflytekApiSecret', A.Iflytek.ApiSecret),
  ],
  [ServiceProvider.AI302]: [
    endpoint('ai302Url', A.AI302.Endpoint, Paths.AI302_BASE_URL),
    secret('ai302ApiKey', A.AI302.ApiKey),
  ],
};
