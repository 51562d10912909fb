// The settings screen as a user drives it: language and theme that outlive a reload and a
// restart, a change made just before the window closes, and the two destructive actions.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  bodyHasClass,
  chatListTopics,
  choose,
  closeSettings,
  connectAccount,
  count,
  expectReload,
  openSettings,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  startNewChat,
  textOf,
  valueOf,
  waitChatScreen,
  waitCount,
  waitText,
  withApp,
} from './page-actions.mjs';

// Selectors that hold in every interface language: each select is known by its options.
const THEME = '[data-testid="settings"] select:has(option[value="dark"])';
const LANGUAGE = '[data-testid="settings"] select:has(option[value="vi"])';
const SEND_KEY = '[data-testid="settings"] select:has(option[value="Ctrl + Enter"])';
const SETTINGS_TITLE = '[data-testid="settings-header"]';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function confirmDanger(app, button) {
  await app.click(`[data-testid="${button}"]`);
  await waitCount(app, '[data-testid="confirm-dialog"]', 1, 'the confirmation');
  await app.click('[data-testid="confirm-ok"]');
}

async function assertVietnameseAndDark(app, when) {
  await waitText(app, '[data-testid="new-chat"]', /Cuộc trò chuyện mới/, `the sidebar ${when}`);
  // The language comes with the page; the theme once the settings have loaded.
  await app.waitFor(() => bodyHasClass(app, 'dark'), { what: `the dark theme ${when}` });
  await openSettings(app);
  await waitText(app, SETTINGS_TITLE, /Cài đặt/, `the settings title ${when}`);
  assert.equal(await valueOf(app, THEME), 'dark', when);
  assert.equal(await valueOf(app, LANGUAGE), 'vi', when);
}

describe('settings screen', () => {
  let env;

  before(async () => {
    env = await startEnvironment();
  });

  after(async () => {
    await env?.stop();
  });

  it('applies Vietnamese and the dark theme after the reload and after a restart', async () => {
    const dataDir = env.newDataDir();
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await openSettings(app);
      assert.match(await textOf(app, SETTINGS_TITLE), /Settings/);
      await choose(app, THEME, 'dark');
      await app.waitFor(() => bodyHasClass(app, 'dark'), {
        what: 'the dark theme',
      });
      // Choosing a language reloads the page, which then reads every text in Vietnamese.
      await expectReload(app, () => app.click(`${LANGUAGE} option[value="vi"]`));
      await assertVietnameseAndDark(app, 'after the reload');
      await shot(app, 'settings-vietnamese-dark');
    });
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await assertVietnameseAndDark(app, 'after a restart');
    });
  });

  it('keeps a setting changed just before the window closes', async () => {
    const dataDir = env.newDataDir();
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await openSettings(app);
      assert.notEqual(await valueOf(app, SEND_KEY), 'Ctrl + Enter');
      // Closed at once with the window's close button: the store holds its write back for
      // longer than this, and the page must store it on the way out.
      await app.click(`${SEND_KEY} option[value="Ctrl + Enter"]`);
      await app.closeWindow();
    });
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await openSettings(app);
      // The screen may show the default for a moment, until the settings have loaded.
      await app.waitFor(async () => (await valueOf(app, SEND_KEY)) === 'Ctrl + Enter', {
        what: 'the send key chosen before the close',
      });
    });
  });

  it('resets all settings to their defaults after confirmation', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await openSettings(app);
      const defaults = {
        theme: await valueOf(app, THEME),
        sendKey: await valueOf(app, SEND_KEY),
      };
      const otherKey = defaults.sendKey === 'Alt + Enter' ? 'Meta + Enter' : 'Alt + Enter';
      await choose(app, THEME, 'dark');
      await choose(app, SEND_KEY, otherKey);
      await app.waitFor(() => bodyHasClass(app, 'dark'), {
        what: 'the dark theme',
      });

      // Cancelling changes nothing.
      await app.click('[data-testid="settings-reset"]');
      await waitCount(app, '[data-testid="confirm-dialog"]', 1, 'the confirmation');
      await shot(app, 'settings-reset-confirm');
      await app.click(
        '[data-testid="confirm-dialog"] footer button:not([data-testid="confirm-ok"])',
      );
      await waitCount(app, '[data-testid="confirm-dialog"]', 0, 'the dialog to close');
      assert.equal(await valueOf(app, THEME), 'dark');
      assert.equal(await valueOf(app, SEND_KEY), otherKey);

      await confirmDanger(app, 'settings-reset');
      await app.waitFor(async () => (await valueOf(app, THEME)) === defaults.theme, {
        what: 'the default theme',
      });
      assert.equal(await valueOf(app, SEND_KEY), defaults.sendKey);
      assert.equal(await bodyHasClass(app, 'dark'), false);
    });
  });

  it('clears sessions, settings and the account, and nothing comes back', async () => {
    const dataDir = env.newDataDir();
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await sendAndWaitForAnswer(app, 'remember this conversation');
      await startNewChat(app);
      await openSettings(app);
      await choose(app, THEME, 'dark');
      await expectReload(app, () => app.click(`${LANGUAGE} option[value="vi"]`));
      await openSettings(app);
      await waitText(app, SETTINGS_TITLE, /Cài đặt/, 'the Vietnamese settings');
    });
    const assertCleared = async (app, when) => {
      // The reload keeps the route, so the settings screen may come back instead of the chat.
      const screen = await app.waitFor(
        async () =>
          ((await count(app, '[data-testid="settings"]')) === 1 && 'settings') ||
          ((await count(app, '[data-testid="chat-screen"]')) === 1 && 'chat'),
        { what: `a screen ${when}`, timeout: SLOW },
      );
      if (screen === 'settings') await closeSettings(app);
      await waitCount(app, '[data-testid="chat-item"]', 1, `one empty session ${when}`, SLOW);
      assert.equal(await count(app, '[data-testid="message"]'), 0, when);
      assert.equal(await textOf(app, '[data-testid="chat-topic"]'), 'New Conversation', when);
      assert.match(await textOf(app, '[data-testid="new-chat"]'), /New Chat/, when);
      assert.equal(await bodyHasClass(app, 'dark'), false, when);
      assert.equal(await count(app, '[data-testid="account-badge"]'), 0, when);
      assert.equal(await count(app, '[data-testid="account-connect"]'), 1, when);
    };
    await withApp(env, dataDir, async (app) => {
      // After a restart the start-up backup holds both sessions, so a restore would show them.
      // The chat screen shows before the stores have loaded; the list fills in once they have.
      await waitChatScreen(app);
      await app.waitFor(async () => (await chatListTopics(app)).length === 2, {
        what: 'both sessions in the chat list',
        timeout: SLOW,
      });
      await waitCount(app, '[data-testid="account-badge"]', 1, 'the connected account', SLOW);
      await openSettings(app);
      await expectReload(app, () => confirmDanger(app, 'settings-clear'));
      await assertCleared(app, 'after the reload');
      await shot(app, 'settings-cleared');
      // A restore from a wrongly kept backup would have happened by now.
      await sleep(1500);
      await assertCleared(app, 'a moment after the reload');
    });
    await withApp(env, dataDir, async (app) => {
      await sleep(1500);
      await assertCleared(app, 'after a restart');
    });
  });
});
