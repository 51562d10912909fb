import { BUILTIN_MODELS, knowledgeCutoff } from '../client/models';
import { DEFAULT_INPUT_TEMPLATE } from '../constants';
import { getLang } from '../locales/lang';
import type { ModelConfig } from './model-config';

export const DEFAULT_SYSTEM_TEMPLATE = `
You are a helpful AI assistant powered by a large language model from {{ServiceProvider}}.
Knowledge cutoff: {{cutoff}}
Current model: {{model}}
Current time: {{time}}
Latex inline: \\(x^2\\) 
Latex block: $$e=mc^2$$
`;

function serviceProviderOf(model: string): string {
  const entry = BUILTIN_MODELS.find((m) => m.name === model);
  return entry?.provider?.providerName ?? 'OpenAI';
}

/** The user's input inside the configured template; the input itself is never expanded. */
export function fillInputTemplate(
  input: string,
  modelConfig: Pick<ModelConfig, 'model' | 'template'>,
  now: Date = new Date(),
): string {
  let template = modelConfig.template ?? DEFAULT_INPUT_TEMPLATE;
  if (input.startsWith(template)) template = '';
  if (!template.includes('{{input}}')) template += '\n{{input}}';

  const values: [string, string][] = [
    ['ServiceProvider', serviceProviderOf(modelConfig.model)],
    ['cutoff', knowledgeCutoff(modelConfig.model)],
    ['model', modelConfig.model],
    ['time', now.toString()],
    ['lang', getLang()],
    ['input', input],
  ];
  let output = template;
  for (const [name, value] of values) output = output.replaceAll(`{{${name}}}`, () => value);
  return output;
}
