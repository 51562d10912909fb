// Gathers what a provider request needs from the stores, at the moment it is sent, into the
// plain value the clients read.
import {
  ACCESS_TEXT_FIELDS,
  type AccessSettings,
  type RequestContext,
} from '../client/request-context';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import type { SessionRecord } from './chat-records';
import { useAppConfig } from './config';
import { usePluginStore } from './plugin';

export interface RequestContextOptions {
  /** The session the request follows: its settings, provider and plug-ins. */
  session?: SessionRecord;
  /** Gathers the session's plug-in tools, which only streamed chats offer. */
  withTools?: boolean;
}

function accessSettings(): AccessSettings {
  const access = useAccessStore.getState();
  const texts = Object.fromEntries(
    ACCESS_TEXT_FIELDS.map((field) => [field, access[field]]),
  ) as Record<(typeof ACCESS_TEXT_FIELDS)[number], string>;
  return {
    ...texts,
    useCustomConfig: access.useCustomConfig,
    accessControl: access.enabledAccessControl(),
    azureComplete: access.isValidAzure(),
  };
}

/** The request context of the current session, or of the one given. */
export function requestContext({
  session = useChatStore.getState().currentSession(),
  withTools = false,
}: RequestContextOptions = {}): RequestContext {
  const config = useAppConfig.getState();
  const sessionConfig = session?.mask.modelConfig;
  const [pluginTools, pluginFunctions] = withTools
    ? usePluginStore.getState().getAsTools(session?.mask.plugin ?? [])
    : [[], {}];
  return {
    access: accessSettings(),
    modelConfig: { ...config.modelConfig, ...sessionConfig },
    sessionProvider: sessionConfig?.providerName ?? config.modelConfig.providerName,
    pluginTools,
    pluginFunctions,
    models: config.models,
    customModels: config.customModels,
    onTokenRefused: () => useAccessStore.getState().markTokenRefused(),
  };
}
