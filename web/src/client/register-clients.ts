// Makes the provider clients known to the registry. Imported for its effect by every module
// that asks the registry for a client.
import { registerProviderClient } from './api';
import { KivoAPIClient } from './kivoapi-client';
import { OpenAIClient } from './openai-client';
import { QwenClient } from './providers/alibaba';
import { ClaudeClient } from './providers/anthropic';
import { ErnieClient } from './providers/baidu';
import { ChatGLMClient } from './providers/chatglm';
import { CompletionsClient, PROFILES } from './providers/completions-family';
import { GeminiProClient } from './providers/google';
import { SparkClient } from './providers/iflytek';
import { HunyuanClient } from './providers/tencent';
import { ModelProvider } from './providers';

registerProviderClient(ModelProvider.KivoAPI, (context) => new KivoAPIClient(context));
registerProviderClient(ModelProvider.GPT, (context) => new OpenAIClient(context));
registerProviderClient(ModelProvider.GeminiPro, (context) => new GeminiProClient(context));
registerProviderClient(ModelProvider.Claude, (context) => new ClaudeClient(context));
registerProviderClient(ModelProvider.Ernie, (context) => new ErnieClient(context));
registerProviderClient(ModelProvider.Qwen, (context) => new QwenClient(context));
registerProviderClient(ModelProvider.Hunyuan, (context) => new HunyuanClient(context));
registerProviderClient(ModelProvider.Iflytek, (context) => new SparkClient(context));
registerProviderClient(ModelProvider.ChatGLM, (context) => new ChatGLMClient(context));
registerProviderClient(
  ModelProvider.Doubao,
  (context) => new CompletionsClient(context, PROFILES.ByteDance),
);
for (const kind of [
  ModelProvider.Moonshot,
  ModelProvider.DeepSeek,
  ModelProvider.XAI,
  ModelProvider.SiliconFlow,
] as const) {
  registerProviderClient(kind, (context) => new CompletionsClient(context, PROFILES[kind]));
}
registerProviderClient(
  ModelProvider.AI302,
  (context) => new CompletionsClient(context, PROFILES.AI302),
);
