// What a user sees of a model's reasoning, of the keyboard shortcuts and of an empty chat, in
// both languages, light and dark, wide and narrow.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  choose,
  closeSettings,
  connectAccount,
  count,
  expectReload,
  KEY,
  openSettings,
  sendAndWaitForAnswer,
  shot,
  textOf,
  valueOf,
  waitChatScreen,
  waitCount,
} from './page-actions.mjs';

const THEME = '[data-testid="settings"] select:has(option[value="dark"])';
const LANGUAGE = '[data-testid="settings"] select:has(option[value="vi"])';
const REASONING_START = 'The user wants to see reasoning';

const pressInInput = (app, keys) => app.type('[data-testid="chat-input"]', keys + KEY.release);

async function openSheetByKey(app) {
  await pressInInput(app, KEY.ctrl + '/');
  await waitCount(app, '[data-testid="shortcut-sheet"]', 1, 'the shortcut sheet');
}

async function closeSheet(app) {
  await app.type('[data-testid="shortcut-sheet"] button', KEY.escape);
  await waitCount(app, '[data-testid="shortcut-sheet"]', 0, 'the sheet to close');
}

describe('reasoning, shortcuts and the welcome', () => {
  let env;
  let app;

  before(async () => {
    env = await startEnvironment();
    app = await env.launch();
    await waitChatScreen(app);
  });

  after(async () => {
    await env?.stop();
  });

  it('welcomes a first start with the Connect action', async () => {
    await waitCount(app, '[data-testid="welcome-connect"]', 1, 'the welcome');
    assert.equal(await count(app, '[data-testid="welcome-example"]'), 0);
    await shot(app, 'welcome-connect');
  });

  it('offers example prompts once connected, and one fills the input box', async () => {
    await connectAccount(app);
    await app.waitFor(async () => (await count(app, '[data-testid="welcome-example"]')) > 0, {
      what: 'the example prompts',
    });
    await shot(app, 'welcome-examples');
    await app.click('[data-testid="welcome-example"]');
    assert.ok((await valueOf(app, '[data-testid="chat-input"]')).length > 20);
    await pressInInput(app, KEY.ctrl + 'a' + KEY.release + KEY.backspace);
  });

  it('shows the reasoning above the answer, folded under its time', async () => {
    await sendAndWaitForAnswer(app, 'show your reasoning');
    await waitCount(app, '[data-testid="reasoning"]', 1, 'the reasoning section');
    assert.match(await textOf(app, '[data-testid="reasoning-heading"]'), /^Thought for \d+ s$/);
    assert.equal(await count(app, '[data-testid="reasoning-text"]'), 0, 'folded');
    const answer = await textOf(app, '[data-role="assistant"] .markdown-body');
    assert.ok(answer.length > 0);
    assert.ok(!answer.includes(REASONING_START), 'the reasoning is not in the answer');
    await shot(app, 'reasoning-folded');

    await app.click('[data-testid="reasoning-toggle"]');
    await waitCount(app, '[data-testid="reasoning-text"]', 1, 'the reasoning text');
    assert.match(await textOf(app, '[data-testid="reasoning-text"]'), new RegExp(REASONING_START));
    await shot(app, 'reasoning-open');
  });

  it('lists the shortcuts on Ctrl+/ and from the settings', async () => {
    await openSheetByKey(app);
    const rows = await app.execute(
      'return [...document.querySelectorAll("[data-testid=shortcut-row]")].map((r) => r.textContent)',
    );
    for (const expected of [/Ctrl \+ N/, /Ctrl \+ K/, /Ctrl \+ ,/, /Ctrl \+ Shift \+ C/, /Esc/]) {
      assert.ok(
        rows.some((row) => expected.test(row)),
        `${expected} listed`,
      );
    }
    await shot(app, 'shortcut-sheet');
    await closeSheet(app);

    await openSettings(app);
    await app.click('[data-testid="open-shortcut-sheet"]');
    await waitCount(app, '[data-testid="shortcut-sheet"]', 1, 'the sheet from the settings');
    await closeSheet(app);
    await closeSettings(app);
  });

  it('in Vietnamese, dark and narrow', async () => {
    await openSettings(app);
    await choose(app, THEME, 'dark');
    await expectReload(app, () => app.click(`${LANGUAGE} option[value="vi"]`));
    await openSettings(app);
    await closeSettings(app);
    await waitCount(app, '[data-testid="reasoning"]', 1, 'the reasoning after the reload');
    assert.match(
      await textOf(app, '[data-testid="reasoning-heading"]'),
      /^Đã suy nghĩ trong \d+ giây$/,
    );
    await shot(app, 'reasoning-vi-dark');

    await app.setWindowRect({ width: 560, height: 720 });
    // The narrow layout moves the chat to the left; a click before it settles can miss.
    await waitCount(app, '[data-testid="sidebar"]', 0, 'the sidebar to fold away');
    await app.click('[data-testid="reasoning-toggle"]');
    await waitCount(app, '[data-testid="reasoning-text"]', 1, 'the reasoning text');
    await shot(app, 'reasoning-vi-dark-narrow');
    await openSheetByKey(app);
    assert.match(await textOf(app, '[data-testid="shortcut-sheet"]'), /Phím tắt/);
    await shot(app, 'shortcut-sheet-vi-dark-narrow');
    await closeSheet(app);

    await pressInInput(app, KEY.ctrl + KEY.shift + 'o');
    await app.waitFor(async () => (await count(app, '[data-testid="welcome-example"]')) > 0, {
      what: 'the examples in a new chat',
    });
    await shot(app, 'welcome-vi-dark-narrow');
    await app.setWindowRect({ width: 1200, height: 800 });
    await shot(app, 'welcome-vi-dark-wide');
  });
});
