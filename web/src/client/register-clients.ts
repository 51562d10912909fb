// Makes the provider clients known to the registry. Imported for its effect by every module
// that asks the registry for a client.
import { registerProviderClient } from './api';
import { KivoAPIClient } from './kivoapi-client';
import { OpenAIClient } from './openai-client';
import { ModelProvider } from './providers';

registerProviderClient(ModelProvider.KivoAPI, (context) => new KivoAPIClient(context));
registerProviderClient(ModelProvider.GPT, (context) => new OpenAIClient(context));
