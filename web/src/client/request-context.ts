// What a provider request needs from the rest of the page. The sender gathers it when it sends
// and hands it to the client, so a client depends on nothing but its arguments and the host.
import type { ModelEntry } from './models';
import type { FunctionTable, ToolDefinition } from './stream-engine';

/** The stored access settings a request may read, all of them text. */
export const ACCESS_TEXT_FIELDS = [
  'accessCode',
  'openaiUrl',
  'openaiApiKey',
  'azureUrl',
  'azureApiKey',
  'azureApiVersion',
  'googleUrl',
  'googleApiKey',
  'googleSafetySettings',
  'anthropicUrl',
  'anthropicApiKey',
  'anthropicApiVersion',
  'baiduUrl',
  'baiduApiKey',
  'baiduSecretKey',
  'bytedanceUrl',
  'bytedanceApiKey',
  'alibabaUrl',
  'alibabaApiKey',
  'moonshotUrl',
  'moonshotApiKey',
  'tencentUrl',
  'tencentSecretId',
  'tencentSecretKey',
  'iflytekUrl',
  'iflytekApiKey',
  'iflytekApiSecret',
  'deepseekUrl',
  'deepseekApiKey',
  'xaiUrl',
  'xaiApiKey',
  'chatglmUrl',
  'chatglmApiKey',
  'siliconflowUrl',
  'siliconflowApiKey',
  'ai302Url',
  'ai302ApiKey',
  'kivoapiUrl',
  'kivoapiToken',
  'customModels',
  'defaultModel',
  'visionModels',
] as const;

export type AccessTextField = (typeof ACCESS_TEXT_FIELDS)[number];

export type AccessSettings = Record<AccessTextField, string> & {
  /** Whether the custom base URLs are used at all. */
  useCustomConfig: boolean;
  /** Whether the page's server asks for an access code. */
  accessControl: boolean;
  /** Whether the Azure URL, key and version are all set. */
  azureComplete: boolean;
};

/** The model settings a request reads. */
export interface RequestModelConfig {
  model: string;
  providerName: string;
  temperature: number;
  top_p: number;
  max_tokens: number;
  presence_penalty: number;
  frequency_penalty: number;
  effort?: unknown;
  /** The effort's older name, still found in stored settings. */
  reasoning_effort?: unknown;
}

export interface RequestContext {
  access: AccessSettings;
  /** The settings under the sending session's own; a call's model and provider go on top. */
  modelConfig: RequestModelConfig;
  /** The session's provider: its credential is sent when the single-service switch is off. */
  sessionProvider: string;
  /** The session's plug-in tools, offered to streamed chats; empty for other calls. */
  pluginTools: ToolDefinition[];
  pluginFunctions: FunctionTable;
  /** The model rows and custom models of the settings, where Azure deployment names are. */
  models: ModelEntry[];
  customModels: string;
  /** Told when the service answers 401: it no longer accepts the account's token. */
  onTokenRefused?: () => void;
}

/** A call's settings: the context's, then the call's own model and provider. */
export function callModelConfig(
  context: RequestContext,
  call: { model: string; providerName?: string },
): RequestModelConfig {
  return {
    ...context.modelConfig,
    model: call.model,
    ...(call.providerName && { providerName: call.providerName }),
  };
}
