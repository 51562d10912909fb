import { StoreKey, STORE_VERSION } from '../constants';
import { splitModelRef } from '../client/model-table';
import * as Paths from '../client/provider-paths';
import {
  GoogleSafetySettingsThreshold,
  ProxyPath,
  ServiceProvider,
  SINGLE_SERVICE_MODE,
  type SafetyThreshold,
} from '../client/providers';
import type { DeviceUserResponse } from '../kivoapi/account';
import { getClientConfig } from '../utils/client-config';
import { DEFAULT_MODEL_CONFIG } from './model-config';
import { createPersistStore } from './persist';

export type { DeviceUserResponse };

function defaultBase(desktopBase: string, proxy: ProxyPath): string {
  return getClientConfig().buildMode === 'export' ? desktopBase : proxy;
}

function defaultAccessState() {
  return {
    accessCode: '',
    useCustomConfig: false,
    provider: ServiceProvider.KivoAPI as string,

    openaiUrl: defaultBase(Paths.OPENAI_BASE_URL, ProxyPath.OpenAI),
    openaiApiKey: '',

    azureUrl: '',
    azureApiKey: '',
    azureApiVersion: '2023-08-01-preview',

    googleUrl: defaultBase(Paths.GEMINI_BASE_URL, ProxyPath.Google),
    googleApiKey: '',
    googleApiVersion: 'v1',
    googleSafetySettings: GoogleSafetySettingsThreshold.BLOCK_ONLY_HIGH as SafetyThreshold,

    anthropicUrl: defaultBase(Paths.ANTHROPIC_BASE_URL, ProxyPath.Anthropic),
    anthropicApiKey: '',
    anthropicApiVersion: '2023-06-01',

    baiduUrl: defaultBase(Paths.BAIDU_BASE_URL, ProxyPath.Baidu),
    baiduApiKey: '',
    baiduSecretKey: '',

    bytedanceUrl: defaultBase(Paths.BYTEDANCE_BASE_URL, ProxyPath.ByteDance),
    bytedanceApiKey: '',

    alibabaUrl: defaultBase(Paths.ALIBABA_BASE_URL, ProxyPath.Alibaba),
    alibabaApiKey: '',

    moonshotUrl: defaultBase(Paths.MOONSHOT_BASE_URL, ProxyPath.Moonshot),
    moonshotApiKey: '',

    stabilityUrl: defaultBase(Paths.STABILITY_BASE_URL, ProxyPath.Stability),
    stabilityApiKey: '',

    tencentUrl: defaultBase(Paths.TENCENT_BASE_URL, ProxyPath.Tencent),
    tencentSecretKey: '',
    tencentSecretId: '',

    iflytekUrl: defaultBase(Paths.IFLYTEK_BASE_URL, ProxyPath.Iflytek),
    iflytekApiKey: '',
    iflytekApiSecret: '',

    deepseekUrl: defaultBase(Paths.DEEPSEEK_BASE_URL, ProxyPath.DeepSeek),
    deepseekApiKey: '',

    xaiUrl: defaultBase(Paths.XAI_BASE_URL, ProxyPath.XAI),
    xaiApiKey: '',

    chatglmUrl: defaultBase(Paths.CHATGLM_BASE_URL, ProxyPath.ChatGLM),
    chatglmApiKey: '',

    siliconflowUrl: defaultBase(Paths.SILICONFLOW_BASE_URL, ProxyPath.SiliconFlow),
    siliconflowApiKey: '',

    ai302Url: defaultBase(Paths.AI302_BASE_URL, ProxyPath.AI302),
    ai302ApiKey: '',

    kivoapiUrl: defaultBase(Paths.serviceApiBase(), ProxyPath.KivoAPI),
    kivoapiToken: '',
    kivoapiUser: null as DeviceUserResponse | null,
    // Set when the service refuses the stored token; the user stays stored so that the account
    // can be named until a new sign-in replaces it. Stored data without it reads as false.
    kivoapiNeedsReconnect: false,

    needCode: true,
    hideUserApiKey: false,
    hideBalanceQuery: false,
    disableGPT4: false,
    disableFastLink: false,
    customModels: '',
    defaultModel: '',
    visionModels: '',
    edgeTTSVoiceName: 'zh-CN-YunxiNeural',
  };
}

export type AccessState = ReturnType<typeof defaultAccessState>;

const nonEmpty = (...values: (string | undefined)[]) => values.every((v) => !!v);

// 0: not asked, 1: asking, 2: done. The server is asked at most once per page.
let serverConfigState = 0;

/** For tests: allow another server-configuration request. */
export function resetServerConfigState(): void {
  serverConfigState = 0;
}

export function migrateAccessState(persistedState: unknown, version: number): AccessState {
  const state = persistedState as AccessState & { token?: string; kivoapiApiKey?: string };
  if (version < 2) {
    state.openaiApiKey = state.token ?? '';
    state.azureApiVersion = '2023-08-01-preview';
  }
  if (version < 3) {
    state.provider = ServiceProvider.KivoAPI;
    state.useCustomConfig = false;
    state.customModels = '';
  }
  if (version < 4) {
    if (state.kivoapiApiKey !== undefined) {
      state.kivoapiToken = state.kivoapiApiKey;
      delete state.kivoapiApiKey;
    }
  }
  return state;
}

export const useAccessStore = createPersistStore(
  defaultAccessState(),
  (set, _get) => {
    const methods = {
      enabledAccessControl(): boolean {
        void get().fetch();
        return get().needCode;
      },
      getVisionModels(): string {
        void get().fetch();
        return get().visionModels;
      },
      edgeVoiceName(): string {
        void get().fetch();
        return get().edgeTTSVoiceName;
      },
      isValidOpenAI(): boolean {
        return nonEmpty(get().openaiApiKey);
      },
      isValidAzure(): boolean {
        const s = get();
        return nonEmpty(s.azureUrl, s.azureApiKey, s.azureApiVersion);
      },
      isValidGoogle(): boolean {
        return nonEmpty(get().googleApiKey);
      },
      isValidAnthropic(): boolean {
        return nonEmpty(get().anthropicApiKey);
      },
      isValidBaidu(): boolean {
        return nonEmpty(get().baiduApiKey, get().baiduSecretKey);
      },
      isValidByteDance(): boolean {
        return nonEmpty(get().bytedanceApiKey);
      },
      isValidAlibaba(): boolean {
        return nonEmpty(get().alibabaApiKey);
      },
      isValidTencent(): boolean {
        return nonEmpty(get().tencentSecretKey, get().tencentSecretId);
      },
      isValidMoonshot(): boolean {
        return nonEmpty(get().moonshotApiKey);
      },
      isValidIflytek(): boolean {
        return nonEmpty(get().iflytekApiKey);
      },
      isValidDeepSeek(): boolean {
        return nonEmpty(get().deepseekApiKey);
      },
      isValidXAI(): boolean {
        return nonEmpty(get().xaiApiKey);
      },
      isValidChatGLM(): boolean {
        return nonEmpty(get().chatglmApiKey);
      },
      isValidSiliconFlow(): boolean {
        return nonEmpty(get().siliconflowApiKey);
      },
      isValidKivoAPI(): boolean {
        return nonEmpty(get().kivoapiToken);
      },
      /** The service answered 401 to the stored token. */
      markTokenRefused(): void {
        if (get().kivoapiToken && !get().kivoapiNeedsReconnect) {
          set(() => ({ kivoapiNeedsReconnect: true }));
        }
      },
      isAuthorized(): boolean {
        const s = get();
        void s.fetch();
        return (
          s.isValidOpenAI() ||
          s.isValidAzure() ||
          s.isValidGoogle() ||
          s.isValidAnthropic() ||
          s.isValidBaidu() ||
          s.isValidByteDance() ||
          s.isValidAlibaba() ||
          s.isValidTencent() ||
          s.isValidMoonshot() ||
          s.isValidIflytek() ||
          s.isValidDeepSeek() ||
          s.isValidXAI() ||
          s.isValidChatGLM() ||
          s.isValidSiliconFlow() ||
          s.isValidKivoAPI() ||
          !s.enabledAccessControl() ||
          (s.enabledAccessControl() && nonEmpty(s.accessCode))
        );
      },
      /** Asks the page's own server for its configuration; an export build has none. */
      async fetch(): Promise<void> {
        if (serverConfigState > 0 || getClientConfig().buildMode === 'export') return;
        serverConfigState = 1;
        try {
          const [{ requestHeaders }, { requestContext }] = await Promise.all([
            import('../client/headers'),
            import('./request-context'),
          ]);
          const response = await fetch('/api/config', {
            method: 'post',
            body: null,
            headers: requestHeaders(requestContext()),
          });
          const result = (await response.json()) as Partial<AccessState>;
          if (result.defaultModel) {
            const [model, providerName] = splitModelRef(result.defaultModel);
            DEFAULT_MODEL_CONFIG.model = model;
            DEFAULT_MODEL_CONFIG.providerName = SINGLE_SERVICE_MODE
              ? ServiceProvider.KivoAPI
              : (providerName ?? DEFAULT_MODEL_CONFIG.providerName);
          }
          set(() => ({ ...result }));
          console.log('[Config] got config from server');
        } catch {
          console.error('[Config] failed to fetch config');
        } finally {
          serverConfigState = 2;
        }
      },
    };
    const get = () => ({ ..._get(), ...methods });
    return methods;
  },
  {
    name: StoreKey.Access,
    version: STORE_VERSION[StoreKey.Access],
    migrate: migrateAccessState,
  },
);

export type AccessStore = ReturnType<typeof useAccessStore.getState>;
