// Masks and the prompt library as a user meets them: a chat started from a built-in mask, and
// a prompt of the user's own written in settings, offered by the "/" hints and then deleted.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  closeSettings,
  connectAccount,
  count,
  KEY,
  openSettings,
  retype,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  textOf,
  valueOf,
  waitChatScreen,
  waitCount,
  withApp,
} from './page-actions.mjs';

const MASK = 'Expert';
const PROMPT = {
  title: 'Zebra Haiku Helper',
  content: 'Write a haiku about zebras at dawn.',
};
const HINT_TITLES =
  'return [...document.querySelectorAll("[data-testid=prompt-hint]")].map((h) => h.firstChild.textContent)';
const ROW_TITLES =
  'return [...document.querySelectorAll("[data-testid=prompt-row]")].map((r) => r.firstChild.firstChild.textContent)';

async function openPromptList(app) {
  await openSettings(app);
  await app.click('[data-testid="prompt-list-open"]');
  await waitCount(app, '[data-testid="prompt-list"]', 1, 'the prompt list');
}

async function closePromptList(app) {
  await app.click('[data-testid="prompt-list"] header button');
  await waitCount(app, '[data-testid="prompt-list"]', 0, 'the prompt list to close');
}

async function searchPrompts(app, text) {
  await retype(app, '[data-testid="prompt-search"]', text);
  // Search results are computed on each keystroke; the rows follow the last one.
  return app.waitFor(
    async () => {
      const titles = await app.execute(ROW_TITLES);
      return titles.length > 0 && titles;
    },
    { what: `results for "${text}"` },
  );
}

/** Types "/" and `text` into the chat box and answers the hint titles once they settle. */
async function typeForHints(app, text) {
  await retype(app, '[data-testid="chat-input"]', `/${text}`);
  let previous;
  return app.waitFor(
    async () => {
      const titles = JSON.stringify(await app.execute(HINT_TITLES));
      const settled = titles === previous;
      previous = titles;
      return settled && JSON.parse(titles);
    },
    { what: 'the hints to settle', interval: 400 },
  );
}

describe('masks and prompts', () => {
  let env;

  before(async () => {
    env = await startEnvironment();
  });

  after(async () => {
    await env?.stop();
  });

  it('starts a chat from a built-in mask and answers in it', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      const sessions = await count(app, '[data-testid="chat-item"]');
      await retype(app, '[data-testid="chat-input"]', ':newm');
      await app.click('[data-testid="chat-send"]');
      await waitCount(app, '[data-testid="new-chat-page"]', 1, 'the mask page', SLOW);
      await app.waitFor(async () => (await count(app, `[data-testid="mask-cell"]`)) > 0, {
        what: 'the mask grid',
      });
      const names = await app.execute(
        'return [...new Set([...document.querySelectorAll("[data-testid=mask-cell]")].map((c) => c.title))]',
      );
      assert.ok(names.includes(MASK), `built-in masks on offer: ${names}`);
      await shot(app, 'new-chat-masks');
      // Cells at the row ends repeat random masks; any cell of the mask starts the same chat.
      await app.execute(
        'document.querySelector(`[data-testid=mask-cell][title="${arguments[0]}"]`).scrollIntoView({ inline: "center" })',
        MASK,
      );
      await app.click(`[data-testid="mask-cell"][title="${MASK}"]`);
      await waitChatScreen(app);
      // The first chat holds nothing yet, so it becomes the mask's chat instead of staying empty.
      await waitCount(app, '[data-testid="chat-item"]', sessions, 'the chat with the mask');
      assert.equal(await textOf(app, '[data-testid="chat-topic"]'), MASK);
      // The mask's context (a question and its answer) opens the conversation.
      const context = await app.execute(
        'return [...document.querySelectorAll("[data-testid=message]")].map((m) => m.dataset.role)',
      );
      assert.deepEqual(context, ['user', 'assistant']);

      await sendAndWaitForAnswer(app, 'what can an expert do');
      const answer = await app.execute(
        'return [...document.querySelectorAll("[data-role=assistant] .markdown-body")].pop()?.textContent',
      );
      assert.match(answer ?? '', /what can an expert do/);
      assert.equal(await textOf(app, '[data-testid="chat-topic"]'), MASK);
      assert.equal(await count(app, '[data-testid="message"][data-streaming]'), 0);
      await shot(app, 'mask-chat-answer');
    });
  });

  it("adds, finds, uses and deletes a user's prompt", async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await openPromptList(app);
      await app.click('[data-testid="prompt-add"]');
      await waitCount(app, '[data-testid="prompt-edit"]', 1, 'the prompt editor');
      assert.equal(await valueOf(app, '[data-testid="prompt-title-input"]'), 'Empty Prompt');
      await retype(app, '[data-testid="prompt-title-input"]', PROMPT.title);
      await retype(app, '[data-testid="prompt-content-input"]', PROMPT.content);
      await app.click('[data-testid="prompt-edit-done"]');
      await waitCount(app, '[data-testid="prompt-edit"]', 0, 'the editor to close');

      const found = await searchPrompts(app, 'zebra haiku');
      assert.equal(found[0], PROMPT.title, `search results: ${found}`);
      await shot(app, 'prompt-search');
      await closePromptList(app);
      assert.match(await textOf(app, '[data-testid="settings-prompts"]'), /1 user-defined/);
      await closeSettings(app);

      const hints = await typeForHints(app, 'Zebra Hai');
      const index = hints.indexOf(PROMPT.title);
      assert.ok(index >= 0, `hints: ${hints}`);
      // The first hint starts highlighted and the list grows upwards: Up moves to later hints.
      await app.type('[data-testid="chat-input"]', KEY.down + KEY.up.repeat(index));
      await app.waitFor(
        async () =>
          (await textOf(app, '[data-testid="prompt-hint"][data-selected]'))?.startsWith(
            PROMPT.title,
          ),
        { what: 'the prompt to be highlighted' },
      );
      await shot(app, 'prompt-hints');
      await app.type('[data-testid="chat-input"]', KEY.enter);
      await app.waitFor(
        async () => (await valueOf(app, '[data-testid="chat-input"]')) === PROMPT.content,
        { what: "the prompt's content in the text box" },
      );
      assert.equal(await count(app, '[data-testid="prompt-hints"]'), 0);
      // Choosing fills the box; nothing is sent.
      assert.match(await textOf(app, '[data-testid="chat-header"]'), /0 messages/);

      await openPromptList(app);
      await searchPrompts(app, 'zebra haiku');
      await app.click('[data-testid="prompt-row"] [data-testid="prompt-delete"]');
      await app.waitFor(async () => !(await app.execute(ROW_TITLES)).includes(PROMPT.title), {
        what: 'the prompt to leave the list',
      });
      await closePromptList(app);
      assert.match(await textOf(app, '[data-testid="settings-prompts"]'), /0 user-defined/);
      await closeSettings(app);
      assert.ok(!(await typeForHints(app, 'Zebra Hai')).includes(PROMPT.title));
    });
  });
});
