// Request contexts for tests: every setting empty and no plug-ins, unless a case gives them.
import {
  ACCESS_TEXT_FIELDS,
  type AccessSettings,
  type AccessTextField,
  type RequestContext,
} from './request-context';

export function testAccess(fields: Partial<AccessSettings> = {}): AccessSettings {
  const texts = Object.fromEntries(ACCESS_TEXT_FIELDS.map((field) => [field, ''])) as Record<
    AccessTextField,
    string
  >;
  return { ...texts, useCustomConfig: false, accessControl: true, azureComplete: false, ...fields };
}

type ContextChanges = Partial<Omit<RequestContext, 'access'>> & {
  access?: Partial<AccessSettings>;
};

export function testContext({ access, ...changes }: ContextChanges = {}): RequestContext {
  return {
    access: testAccess(access),
    modelConfig: {
      model: '',
      providerName: 'KivoAPI',
      temperature: 0.5,
      top_p: 1,
      max_tokens: 4000,
      presence_penalty: 0,
      frequency_penalty: 0,
    },
    sessionProvider: 'KivoAPI',
    pluginTools: [],
    pluginFunctions: {},
    models: [],
    customModels: '',
    ...changes,
  };
}
