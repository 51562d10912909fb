// The program built with every provider on offer: a user picks Anthropic or Google in the
// settings, gives its address and key, and one streamed chat with a tool round runs through
// that provider's own client, the host's transport and the simulator's stand-in for the API.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { APP_ALL_PROVIDERS, startEnvironment } from './harness.mjs';
import {
  choose,
  closeSettings,
  connectAccount,
  openSettings,
  retype,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  startNewChat,
  waitChatScreen,
  waitCount,
} from './page-actions.mjs';

const SETTINGS = '[data-testid="settings"]';
const PROVIDER = `${SETTINGS} select[aria-label="Model Provider"]`;
const CUSTOM_MODELS = `${SETTINGS} input[aria-label="Custom Models"]`;
const MODEL = `${SETTINGS} [data-testid="model-config"] select[aria-label="Model"]`;
const ANSWERS = '[data-testid="message"][data-role="assistant"]';

const lastAnswer = (app) =>
  app.execute(
    `const answer = [...document.querySelectorAll(arguments[0])].at(-1);
     return { text: answer?.textContent ?? '', tools: answer?.querySelectorAll('[data-testid=tool-chip]').length ?? 0 };`,
    ANSWERS,
  );

const providers = [
  {
    name: 'Anthropic',
    endpoint: 'https://api.anthropic.com',
    key: 'Anthropic API Key',
    custom: '+claude-3-5-sonnet-20240620@anthropic',
    model: 'claude-3-5-sonnet-20240620@Anthropic',
    answer: /Claude \(simulated\) got the tool result: .*get_current_time/,
  },
  {
    name: 'Google',
    endpoint: 'https://generativelanguage.googleapis.com/',
    key: 'Google API Key',
    custom: '+gemini-1.5-pro@google',
    model: 'gemini-1.5-pro@Google',
    answer: /Gemini \(simulated\) got the tool result: .*get_current_time/,
  },
];

const built = existsSync(APP_ALL_PROVIDERS);

describe(
  'chats through the other providers',
  { skip: !built && 'kivoapi-chat-all-providers is not built' },
  () => {
    let env;

    before(async () => {
      env = await startEnvironment({ app: APP_ALL_PROVIDERS });
    });

    after(async () => {
      await env?.stop();
    });

    for (const provider of providers) {
      it(`streams an answer with a tool round from ${provider.name}`, async () => {
        const app = await env.launch();
        try {
          await waitChatScreen(app);
          // The chat screen sends nothing before an account is connected. Connected first, so
          // that the service's model list does not replace the model chosen below.
          await connectAccount(app);
          await openSettings(app);
          await waitCount(app, PROVIDER, 1, 'the provider selector', SLOW);
          // The single-service build keeps this selector fixed on the service.
          assert.equal(
            await app.execute('return document.querySelector(arguments[0]).disabled', PROVIDER),
            false,
          );
          await choose(app, PROVIDER, provider.name);
          const endpoint = `${SETTINGS} input[aria-label="Endpoint Address"][placeholder="${provider.endpoint}"]`;
          await waitCount(app, endpoint, 1, `the ${provider.name} endpoint row`);
          await retype(app, endpoint, env.simulatorUrl);
          await retype(app, `${SETTINGS} input[aria-label="${provider.key}"]`, 'sim-provider-key');
          // The providers' built-in rows start unavailable: the custom list offers one.
          await retype(app, CUSTOM_MODELS, provider.custom);
          await choose(app, MODEL, provider.model);
          await shot(app, `providers-${provider.name}-settings`);
          await closeSettings(app);
          // A new chat takes the settings' model; the open one keeps its own.
          await startNewChat(app);

          await shot(app, `providers-${provider.name}-before-send`);
          await sendAndWaitForAnswer(app, 'please do a tool round');
          let last;
          await app
            .waitFor(async () => provider.answer.test((last = await lastAnswer(app)).text), {
              what: `the ${provider.name} answer after the tool round`,
              timeout: SLOW,
            })
            .catch(async (error) => {
              await shot(app, `providers-${provider.name}-answer`);
              throw new Error(`${error.message}; the answer reads ${JSON.stringify(last)}`);
            });
          const { text, tools } = await lastAnswer(app);
          // The first round's text stays in front of the answer to the tool result.
          assert.match(text, /Let me call get_current_time\./);
          // The page has no function of that name: the round still ran, its failure the result.
          assert.equal(tools, 1);
          await shot(app, `providers-${provider.name}-answer`);
        } finally {
          await app.close();
        }
      });
    }
  },
);
