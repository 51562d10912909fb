import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import Locale from '../../locales';
import type { RequestMessage } from '../api';
import { decodeBody, FakeHost, type ScriptedExchange, type StreamFetchArgs } from '../fake-host';
import type { ClientKind } from '../providers';
import type { RequestContext } from '../request-context';
import { testContext } from '../test-context';
import * as Fixtures from './stream-fixtures';
import { chatThrough } from './test-chat';

// These clients serve builds with the single-service switch off: each sends its own key.
vi.mock('../providers', async (original) => ({
  ...(await original<typeof import('../providers')>()),
  SINGLE_SERVICE_MODE: false,
}));

const messages: RequestMessage[] = [
  { role: 'system', content: 'rules' },
  { role: 'user', content: 'hi' },
];

const KEYS = {
  googleApiKey: 'g-key',
  googleSafetySettings: 'BLOCK_NONE',
  anthropicApiKey: 'a-key',
  anthropicApiVersion: '2023-06-01',
  bytedanceApiKey: 'b-key',
  alibabaApiKey: 'q-key',
  moonshotApiKey: 'm-key',
  iflytekApiKey: 'i-key',
  iflytekApiSecret: 'i-secret',
  deepseekApiKey: 'd-key',
  xaiApiKey: 'x-key',
  chatglmApiKey: 'z-key',
  siliconflowApiKey: 's-key',
  ai302ApiKey: '3-key',
  openaiApiKey: 'openai-key',
  tencentSecretId: 'AKIDtest',
  tencentSecretKey: 't-secret',
};

function context(provider: string, changes: Partial<RequestContext> = {}): RequestContext {
  return testContext({
    access: { ...KEYS, accessControl: false },
    sessionProvider: provider,
    modelConfig: {
      ...testContext().modelConfig,
      providerName: provider,
      top_p: 1,
      max_tokens: 1024,
    },
    ...changes,
  });
}

const json = (value: unknown): ScriptedExchange => ({
  headers: { 'content-type': 'application/json' },
  chunks: [JSON.stringify(value)],
});
const stream = (chunks: string[], contentType = 'text/event-stream'): ScriptedExchange => ({
  headers: { 'content-type': contentType },
  chunks,
});

let host: FakeHost;
let answers: ((args: StreamFetchArgs) => ScriptedExchange)[];

beforeEach(() => {
  answers = [];
  host = new FakeHost((args, i) => answers[i]?.(args) ?? json({})).install();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

const completion = (content: string) => json({ choices: [{ message: { content } }] });

interface RequestCase {
  kind: ClientKind;
  provider: string;
  model: string;
  answer: ScriptedExchange;
  url: string;
  headers: Record<string, string>;
  body: Record<string, unknown>;
  text: string;
}

const chatBody = (model: string) => ({
  messages,
  stream: false,
  model,
  temperature: 0.5,
  presence_penalty: 0,
  frequency_penalty: 0,
  top_p: 1,
});

const completionCases: [ClientKind, string, string, string, string][] = [
  [
    'Doubao',
    'ByteDance',
    'https://ark.cn-beijing.volces.com/api/v3/chat/completions',
    'b-key',
    'doubao-pro',
  ],
  [
    'Moonshot',
    'Moonshot',
    'https://api.moonshot.cn/v1/chat/completions',
    'm-key',
    'moonshot-v1-8k',
  ],
  ['DeepSeek', 'DeepSeek', 'https://api.deepseek.com/chat/completions', 'd-key', 'deepseek-chat'],
  ['XAI', 'XAI', 'https://api.x.ai/v1/chat/completions', 'x-key', 'grok-beta'],
  [
    'SiliconFlow',
    'SiliconFlow',
    'https://api.siliconflow.cn/v1/chat/completions',
    's-key',
    'Qwen/QwQ-32B',
  ],
  ['302.AI', '302.AI', 'https://api.302.ai/v1/chat/completions', '3-key', 'gpt-4o-mini'],
  ['ChatGLM', 'ChatGLM', 'https://open.bigmodel.cn/api/paas/v4/chat/completions', 'z-key', 'glm-4'],
];

const requestCases: [string, RequestCase][] = [
  [
    'Google',
    {
      kind: 'GeminiPro',
      provider: 'Google',
      model: 'gemini-pro',
      answer: json({
        candidates: [{ content: { parts: [{ text: 'a' }, { text: ' ' }, { text: 'b' }] } }],
      }),
      url: 'https://generativelanguage.googleapis.com/v1beta/models/gemini-pro:streamGenerateContent',
      headers: { 'x-goog-api-key': 'g-key' },
      body: {
        contents: [{ role: 'user', parts: [{ text: 'rules' }, { text: 'hi' }] }],
        generationConfig: { temperature: 0.5, maxOutputTokens: 1024, topP: 1 },
        safetySettings: [
          'HARM_CATEGORY_HARASSMENT',
          'HARM_CATEGORY_HATE_SPEECH',
          'HARM_CATEGORY_SEXUALLY_EXPLICIT',
          'HARM_CATEGORY_DANGEROUS_CONTENT',
        ].map((category) => ({ category, threshold: 'BLOCK_NONE' })),
      },
      text: 'a\n\nb',
    },
  ],
  [
    'Anthropic',
    {
      kind: 'Claude',
      provider: 'Anthropic',
      model: 'claude-3-haiku',
      answer: json({ content: [{ type: 'text', text: 'from claude' }] }),
      url: 'https://api.anthropic.com/v1/messages',
      headers: { 'x-api-key': 'a-key', 'anthropic-version': '2023-06-01' },
      body: {
        messages: [
          { role: 'user', content: 'rules' },
          { role: 'assistant', content: ';' },
          { role: 'user', content: 'hi' },
        ],
        stream: false,
        model: 'claude-3-haiku',
        max_tokens: 1024,
        temperature: 0.5,
        top_p: 1,
        top_k: 5,
      },
      text: 'from claude',
    },
  ],
  [
    'Alibaba',
    {
      kind: 'Qwen',
      provider: 'Alibaba',
      model: 'qwen-max',
      answer: json({ output: { choices: [{ message: { content: 'from qwen' } }] } }),
      url: 'https://dashscope.aliyuncs.com/api/v1/services/aigc/text-generation/generation',
      headers: { authorization: 'Bearer q-key', 'x-dashscope-sse': 'disable' },
      body: {
        model: 'qwen-max',
        input: { messages },
        parameters: {
          result_format: 'message',
          incremental_output: false,
          temperature: 0.5,
          top_p: 0.99,
        },
      },
      text: 'from qwen',
    },
  ],
  [
    'Iflytek',
    {
      kind: 'Iflytek',
      provider: 'Iflytek',
      model: 'generalv3.5',
      answer: completion('from spark'),
      url: 'https://spark-api-open.xf-yun.com/v1/chat/completions',
      headers: { authorization: 'Bearer i-key:i-secret' },
      body: chatBody('generalv3.5'),
      text: 'from spark',
    },
  ],
  ...completionCases.map(([kind, provider, url, key, model]): [string, RequestCase] => [
    provider,
    {
      kind,
      provider,
      model,
      answer: completion(`from ${provider}`),
      url,
      headers: { authorization: `Bearer ${key}` },
      body: chatBody(model),
      text: `from ${provider}`,
    },
  ]),
];

describe('one answer without streaming', () => {
  it.each(requestCases)('%s: address, credential, body and answer text', async (_name, c) => {
    answers = [() => c.answer];
    const outcome = await chatThrough(c.kind, context(c.provider), messages, {
      model: c.model,
      stream: false,
    });
    expect(outcome.errors).toEqual([]);
    expect(outcome.text).toBe(c.text);
    expect(host.calls).toHaveLength(1);
    expect(host.calls[0].url).toBe(c.url);
    expect(host.calls[0].headers).toMatchObject(c.headers);
    expect(decodeBody(host.calls[0])).toEqual(c.body);
  });

  it('Tencent signs with its own keys, capitalises every key and never sends the OpenAI key', async () => {
    answers = [() => json({ Response: { Choices: [{ Message: { Content: 'from hunyuan' } }] } })];
    const outcome = await chatThrough('Hunyuan', context('Tencent'), messages, {
      model: 'hunyuan-pro',
      stream: false,
    });
    expect(outcome.text).toBe('from hunyuan');
    const call = host.calls[0];
    expect(call.url).toBe('https://hunyuan.tencentcloudapi.com');
    expect(call.headers.authorization).toMatch(
      /^TC3-HMAC-SHA256 Credential=AKIDtest\/\d{4}-\d\d-\d\d\/hunyuan\/tc3_request, SignedHeaders=content-type;host, Signature=[0-9a-f]{64}$/,
    );
    expect(call.headers['x-tc-action']).toBe('ChatCompletions');
    expect(JSON.stringify(call.headers)).not.toContain('openai-key');
    expect(decodeBody(call)).toEqual({
      Model: 'hunyuan-pro',
      Messages: [
        { Role: 'system', Content: 'rules' },
        { Role: 'user', Content: 'hi' },
      ],
      Temperature: 0.5,
      TopP: 1,
      Stream: false,
    });
  });

  it('Baidu exchanges the custom keys for a token and sends it in the address only', async () => {
    answers = [
      () => json({ access_token: 'tok/1', expires_in: 2592000 }),
      () => json({ result: 'from ernie' }),
    ];
    const ctx = context('Baidu', {});
    Object.assign(ctx.access, { useCustomConfig: true, baiduApiKey: 'bk', baiduSecretKey: 'bs&x' });
    const outcome = await chatThrough('Ernie', ctx, [{ role: 'user', content: 'hi' }], {
      model: 'ernie-4.0-8k',
      stream: false,
    });
    expect(outcome.text).toBe('from ernie');
    const [token, chat] = host.calls;
    expect(token.method).toBe('POST');
    expect(token.url).toBe(
      'https://aip.baidubce.com/oauth/2.0/token?grant_type=client_credentials&client_id=bk&client_secret=bs%26x',
    );
    expect(chat.url).toBe(
      'https://aip.baidubce.com/rpc/2.0/ai_custom/v1/wenxinworkshop/chat/completions_pro?access_token=tok%2F1',
    );
    expect(chat.headers).not.toHaveProperty('authorization');
  });

  it('Baidu reports a refused token exchange and sends no chat', async () => {
    answers = [() => ({ status: 401, ...json({ error_description: 'unknown client id' }) })];
    const ctx = context('Baidu');
    Object.assign(ctx.access, { useCustomConfig: true, baiduApiKey: 'bk', baiduSecretKey: 'bs' });
    const outcome = await chatThrough('Ernie', ctx, messages, {
      model: 'ernie-3.5-8k',
      stream: false,
    });
    expect(outcome.errors[0]).toContain('unknown client id');
    expect(host.calls).toHaveLength(1);
  });

  it.each([
    [
      'cogview-3',
      'images',
      { data: [{ url: 'https://cdn.test/a.png' }] },
      '![Generated Image](https://cdn.test/a.png)',
    ],
    [
      'cogvideo-x',
      'videos',
      { data: [{ url: 'https://cdn.test/v.mp4?a=1&b="x"' }] },
      '<video controls src="https://cdn.test/v.mp4?a=1&#38;b=&#34;x&#34;"></video>',
    ],
    ['cogview-3', 'images', { data: [] }, ''],
  ])(
    'ChatGLM %s posts to the %s path and answers with the media',
    async (model, path, answer, text) => {
      answers = [() => json(answer)];
      const outcome = await chatThrough('ChatGLM', context('ChatGLM'), messages, {
        model,
        stream: true,
        size: '1024x1024',
      });
      expect(outcome.text).toBe(text);
      expect(host.calls[0].url).toBe(`https://open.bigmodel.cn/api/paas/v4/${path}/generations`);
      const body = decodeBody(host.calls[0]) as Record<string, unknown>;
      if (path === 'images') expect(body).toEqual({ model, prompt: 'hi', size: '1024x1024' });
      else expect(body).toMatchObject({ model, stream: false, messages });
    },
  );

  it('Google tells a blocked prompt and still finishes', async () => {
    answers = [() => json({ promptFeedback: { blockReason: 'SAFETY' } })];
    const outcome = await chatThrough('GeminiPro', context('Google'), messages, {
      model: 'gemini-pro',
      stream: false,
    });
    expect(outcome.errors).toEqual(['Message is being blocked for reason: SAFETY']);
    expect(outcome.text).toBe('');
  });

  it('Iflytek reports a failing answer with its status and body', async () => {
    answers = [() => ({ status: 403, ...json({ message: 'quota' }) })];
    const outcome = await chatThrough('Iflytek', context('Iflytek'), messages, {
      model: 'lite',
      stream: false,
    });
    expect(outcome.errors).toEqual(['Request failed with status 403: {"message":"quota"}']);
    expect(outcome.text).toBeUndefined();
  });
});

describe('streamed answers in each provider format', () => {
  it.each<[ClientKind, string, string, string[], string, Partial<RequestCase>?]>([
    ['Claude', 'Anthropic', 'claude-3-haiku', Fixtures.CLAUDE_TEXT_STREAM, 'Xin chào, world'],
    ['GeminiPro', 'Google', 'gemini-pro', Fixtures.GEMINI_TEXT_STREAM, 'Xin chào!'],
    ['Ernie', 'Baidu', 'ernie-speed-8k', Fixtures.ERNIE_STREAM, 'Xin chào'],
    ['Hunyuan', 'Tencent', 'hunyuan-lite', Fixtures.HUNYUAN_STREAM, 'Xin chào'],
    ['Iflytek', 'Iflytek', 'lite', Fixtures.SPARK_STREAM, 'Xin chào'],
    ['Qwen', 'Alibaba', 'qwen-plus', Fixtures.QWEN_STREAM, 'Xin chào,bạn'],
    [
      'DeepSeek',
      'DeepSeek',
      'deepseek-reasoner',
      Fixtures.REASONING_COMPLETIONS_STREAM,
      'Xin chào',
    ],
    ['Doubao', 'ByteDance', 'doubao-pro', Fixtures.REASONING_COMPLETIONS_STREAM, 'Xin chào'],
    [
      'SiliconFlow',
      'SiliconFlow',
      'Qwen/QwQ-32B',
      Fixtures.REASONING_COMPLETIONS_STREAM,
      'Xin chào',
    ],
    ['302.AI', '302.AI', 'o3-mini', Fixtures.REASONING_COMPLETIONS_STREAM, 'Xin chào'],
    ['Moonshot', 'Moonshot', 'moonshot-v1-8k', Fixtures.PLAIN_COMPLETIONS_STREAM, 'Xin chào'],
    ['XAI', 'XAI', 'grok-beta', Fixtures.PLAIN_COMPLETIONS_STREAM, 'Xin chào'],
    ['ChatGLM', 'ChatGLM', 'glm-4', Fixtures.PLAIN_COMPLETIONS_STREAM, 'Xin chào'],
  ])('%s reads its stream', async (kind, provider, model, chunks, text) => {
    answers = [() => stream(chunks)];
    const outcome = await chatThrough(kind, context(provider), messages, { model, stream: true });
    expect(outcome.errors).toEqual([]);
    expect(outcome.text).toBe(text);
  });

  it('hides reasoning and tells that the model is thinking', async () => {
    answers = [() => stream(Fixtures.QWEN_STREAM)];
    const outcome = await chatThrough('Qwen', context('Alibaba'), messages, {
      model: 'qwen-plus',
      stream: true,
    });
    expect(outcome.thinking[0]).toBe(true);
    expect(outcome.thinking.at(-1)).toBe(false);
    expect(String(outcome.text)).not.toContain('thinking it over');
    expect(host.calls[0].headers['x-dashscope-sse']).toBe('enable');
    expect(decodeBody(host.calls[0])).toMatchObject({ parameters: { incremental_output: true } });
  });

  it('asks Google for server-sent events', async () => {
    answers = [() => stream(Fixtures.GEMINI_TEXT_STREAM)];
    await chatThrough('GeminiPro', context('Google'), messages, {
      model: 'gemini-pro',
      stream: true,
    });
    expect(host.calls[0].url).toBe(
      'https://generativelanguage.googleapis.com/v1beta/models/gemini-pro:streamGenerateContent?alt=sse',
    );
  });

  it('reports an Anthropic refusal and shows the refusal note', async () => {
    answers = [() => stream(Fixtures.CLAUDE_REFUSAL_STREAM)];
    const outcome = await chatThrough('Claude', context('Anthropic'), messages, {
      model: 'claude-3-haiku',
      stream: true,
    });
    expect(outcome.errors).toEqual(['Content policy violation: unsafe request']);
    await vi.waitFor(() =>
      expect(outcome.text).toBe(
        'I\n\n[Assistant refused to respond. Please modify your request and try again.]',
      ),
    );
  });
});

describe('the own stream readers of Baidu, Tencent and Iflytek', () => {
  const unauthorized = { status: 401, ...json({ error: 'no' }) };
  const serverError = { status: 500, ...json({ error: { message: 'down' } }) };
  const errorBlock = '```json\n{\n  "error": {\n    "message": "down"\n  }\n}\n```';
  const garbled = stream(['data: {not json\n\n', ...Fixtures.SPARK_STREAM]);

  it.each<[string, ClientKind, string, ScriptedExchange, unknown, string[]]>([
    [
      'a text answer as the answer',
      'Ernie',
      'Baidu',
      stream(['plain words'], 'text/plain'),
      'plain words',
      [],
    ],
    [
      '401 as the sign-in hint',
      'Hunyuan',
      'Tencent',
      unauthorized,
      '\n\n' + Locale.Error.Unauthorized,
      [],
    ],
    ['an error body as a json block', 'Ernie', 'Baidu', serverError, '\n\n' + errorBlock, []],
    [
      'an empty stream as empty',
      'Hunyuan',
      'Tencent',
      stream(['data: [DONE]\n\n']),
      '',
      ['empty response from server'],
    ],
    [
      'unreadable data by skipping it',
      'Hunyuan',
      'Tencent',
      stream(['data: {not json\n\n', ...Fixtures.HUNYUAN_STREAM]),
      'Xin chào',
      [],
    ],
    [
      'a text answer as the answer',
      'Iflytek',
      'Iflytek',
      stream(['plain words'], 'text/plain'),
      'plain words',
      [],
    ],
    [
      '401 as a failed request',
      'Iflytek',
      'Iflytek',
      unauthorized,
      undefined,
      ['Request failed with status 401: ' + Locale.Error.Unauthorized],
    ],
    [
      'an error body as a failed request',
      'Iflytek',
      'Iflytek',
      serverError,
      undefined,
      ['Request failed with status 500: ' + errorBlock],
    ],
    [
      'unreadable data as an error, reading on',
      'Iflytek',
      'Iflytek',
      garbled,
      'Xin chào',
      ['Failed to parse response: {not json'],
    ],
    [
      'an empty stream without an error',
      'Iflytek',
      'Iflytek',
      stream(['data: [DONE]\n\n']),
      '',
      [],
    ],
  ])('%s: %s handles %s', async (_what, kind, provider, exchange, text, errors) => {
    answers = [() => exchange];
    const outcome = await chatThrough(kind, context(provider), messages, {
      model: 'm',
      stream: true,
    });
    await vi.waitFor(() => expect(outcome.errors).toEqual(errors));
    if (text !== undefined) await vi.waitFor(() => expect(outcome.text).toBe(text));
    else expect(outcome.text).toBeUndefined();
  });

  it('ends with the text so far when stopped', async () => {
    answers = [() => ({ ...stream(Fixtures.ERNIE_STREAM.slice(0, 1)), open: true })];
    let controller!: AbortController;
    const done = chatThrough(
      'Ernie',
      context('Baidu'),
      messages,
      { model: 'm', stream: true },
      {
        onController: (c) => (controller = c),
      },
    );
    await vi.waitFor(() => expect(host.calls).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 30));
    controller.abort();
    const outcome = await done;
    expect(outcome.text).toBe('Xin');
    expect(outcome.errors).toEqual([]);
  });
});
