import { describe, expect, it } from 'vitest';
import type { RequestMessage } from '../api';
import type { ContentPart } from '../message-content';
import { testContext } from '../test-context';
import { qwenMessages } from './alibaba';
import { claudeMessages } from './anthropic';
import { ernieMessages } from './baidu';
import { CompletionsClient, PROFILES } from './completions-family';
import { geminiContents } from './google';
import { hunyuanMessages } from './tencent';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const withImage = (text: string): ContentPart[] => [
  { type: 'text', text },
  { type: 'image_url', image_url: { url: PNG } },
];
const m = (role: RequestMessage['role'], content: RequestMessage['content']): RequestMessage => ({
  role,
  content,
});
const reply = m('assistant', '> searching the web\n\nThe answer.\n\n');

type Prepare = (messages: RequestMessage[]) => Promise<unknown> | unknown;
const completions = (profile: keyof typeof PROFILES, model: string): Prepare => {
  const client = new CompletionsClient(testContext(), PROFILES[profile]);
  return (messages) => client.prepare(messages, model);
};

const cases: [string, Prepare, RequestMessage[], unknown][] = [
  [
    'Anthropic puts a ";" reply between neighbouring system and user messages',
    (list) => claudeMessages(list, false),
    [m('system', 'rules'), m('user', 'a'), m('user', 'b')],
    [
      { role: 'user', content: 'rules' },
      { role: 'assistant', content: ';' },
      { role: 'user', content: 'a' },
      { role: 'assistant', content: ';' },
      { role: 'user', content: 'b' },
    ],
  ],
  [
    'Anthropic starts with a user turn and drops empty messages',
    (list) => claudeMessages(list, false),
    [m('assistant', 'hello'), m('user', '  '), m('assistant', 'again')],
    [
      { role: 'user', content: ';' },
      { role: 'assistant', content: 'hello' },
      { role: 'assistant', content: 'again' },
    ],
  ],
  [
    'Anthropic sends images of a vision model as base64 blocks',
    (list) => claudeMessages(list, true),
    [m('user', withImage('look'))],
    [
      {
        role: 'user',
        content: [
          { type: 'text', text: 'look' },
          {
            type: 'image',
            source: { type: 'base64', media_type: 'image/png', data: 'iVBORw0KGgo=' },
          },
        ],
      },
    ],
  ],
  [
    'Anthropic sends a model without vision only the text',
    (list) => claudeMessages(list, false),
    [m('user', withImage('look'))],
    [{ role: 'user', content: 'look' }],
  ],
  [
    'Google merges turns of one role and calls system and assistant user and model',
    (list) => geminiContents(list, false),
    [m('system', 'rules'), m('user', withImage('look')), m('assistant', 'ok')],
    [
      { role: 'user', parts: [{ text: 'rules' }, { text: 'look' }] },
      { role: 'model', parts: [{ text: 'ok' }] },
    ],
  ],
  [
    'Google adds inline data for a vision model',
    (list) => geminiContents(list, true),
    [m('user', withImage('look'))],
    [
      {
        role: 'user',
        parts: [
          { text: 'look' },
          { inline_data: { mime_type: 'image/png', data: 'iVBORw0KGgo=' } },
        ],
      },
    ],
  ],
  [
    'Baidu makes an even list odd with a blank reply after the first user message',
    ernieMessages,
    [m('user', 'q'), m('assistant', 'a')],
    [m('user', 'q'), m('assistant', ' '), m('assistant', 'a')],
  ],
  [
    'Baidu counts a system prompt as the user turn it becomes',
    ernieMessages,
    [m('system', withImage('rules')), m('assistant', 'a')],
    [m('user', 'rules'), m('assistant', ' '), m('assistant', 'a')],
  ],
  [
    'Baidu puts a blank user turn before an even list that starts with a reply',
    ernieMessages,
    [m('assistant', 'a'), m('user', 'q')],
    [m('user', ' '), m('assistant', 'a'), m('user', 'q')],
  ],
  ['Baidu leaves a single user message alone', ernieMessages, [m('user', 'q')], [m('user', 'q')]],
  [
    'Tencent keeps the first system message and turns later ones into user turns',
    (list) => hunyuanMessages(list, false),
    [m('system', 'rules'), m('user', withImage('q')), m('system', 'more')],
    [m('system', 'rules'), m('user', 'q'), m('user', 'more')],
  ],
  [
    'Tencent sends a vision model the stored parts',
    (list) => hunyuanMessages(list, true),
    [m('user', withImage('q'))],
    [m('user', withImage('q'))],
  ],
  [
    'Alibaba writes images as image entries for a vision model',
    (list) => qwenMessages(list, true),
    [m('user', withImage('q')), m('assistant', 'a')],
    [
      { role: 'user', content: [{ text: 'q' }, { image: PNG }] },
      { role: 'assistant', content: [{ text: 'a' }] },
    ],
  ],
  [
    'Alibaba sends other models texts and replies without status lines',
    (list) => qwenMessages(list, false),
    [m('user', withImage('q')), reply],
    [m('user', 'q'), m('assistant', 'The answer.')],
  ],
  [
    'DeepSeek drops replies before the first user message',
    completions('DeepSeek', 'deepseek-chat'),
    [m('system', 'rules'), m('assistant', 'welcome'), m('user', withImage('q')), reply],
    [m('system', 'rules'), m('user', 'q'), m('assistant', 'The answer.')],
  ],
  [
    'SiliconFlow keeps images only for a vision model',
    completions('SiliconFlow', 'Qwen/Qwen2.5-7B-Instruct'),
    [m('user', withImage('q')), reply],
    [m('user', 'q'), m('assistant', 'The answer.')],
  ],
  [
    'ByteDance keeps images and sends replies as their answer text',
    completions('ByteDance', 'doubao-pro'),
    [m('user', withImage('q')), reply],
    [m('user', withImage('q')), m('assistant', 'The answer.')],
  ],
  [
    'Moonshot sends texts only',
    completions('Moonshot', 'moonshot-v1-8k'),
    [m('user', withImage('q')), m('assistant', 'a')],
    [m('user', 'q'), m('assistant', 'a')],
  ],
];

describe('message preparation per provider', () => {
  it.each(cases)('%s', async (_name, prepare, input, expected) => {
    const before = structuredClone(input);
    expect(await prepare(input)).toEqual(expected);
    // The caller's messages are the session's records: preparing must not change them.
    expect(input).toEqual(before);
  });
});
