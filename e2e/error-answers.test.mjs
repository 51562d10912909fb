// Failed answers as a user meets them in the real program: the service's rate limit and server
// error, a token the service no longer accepts, and the service gone. Each shows as an error
// card with a plain sentence; the sidebar follows the account's state and its balance.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  choose,
  closeSettings,
  connectAccount,
  count,
  expectReload,
  openSettings,
  SLOW,
  sendAndWaitForAnswer,
  shot,
  textOf,
  waitChatScreen,
  waitCount,
  waitToast,
} from './page-actions.mjs';

const lastCard = (app, part) =>
  app.execute(
    `const cards = document.querySelectorAll('[data-testid="error-card"]');
     const card = cards[cards.length - 1];
     if (!card) return null;
     const part = arguments[0];
     return part === 'kind' ? card.dataset.kind : (card.querySelector('[data-testid="' + part + '"]')?.textContent ?? null);`,
    part,
  );

const messageCount = (app) => count(app, '[data-testid="message"]');

async function showsCard(app, kind, sentence) {
  await app.waitFor(async () => (await lastCard(app, 'kind')) === kind, {
    what: `an error card for ${kind}`,
    timeout: SLOW,
  });
  assert.match(await lastCard(app, 'error-card-text'), sentence);
}

// Selectors that hold in every interface language: each select is known by its options.
const THEME = '[data-testid="settings"] select:has(option[value="dark"])';
const LANGUAGE = '[data-testid="settings"] select:has(option[value="vi"])';

async function screenshots(app, language) {
  await shot(app, `error-card-${language}-light`);
  await openSettings(app);
  await choose(app, THEME, 'dark');
  await closeSettings(app);
  await shot(app, `error-card-${language}-dark`);
  await openSettings(app);
  await choose(app, THEME, 'light');
  await closeSettings(app);
}

/** Chooses the interface language in the settings, as a user does; the page reloads. */
async function switchLanguage(app, lang) {
  await openSettings(app);
  await expectReload(app, () => app.click(`${LANGUAGE} option[value="${lang}"]`));
  // The reloaded page comes back to the settings once its screens have loaded.
  await openSettings(app);
  await closeSettings(app);
}

const balance = async (app) => (await textOf(app, '[data-testid="account-badge"]')) ?? '';

describe('error answers', () => {
  let environment;
  let app;

  before(async () => {
    environment = await startEnvironment();
    app = await environment.launch();
    await waitChatScreen(app);
    await connectAccount(app);
  });

  after(async () => {
    await environment?.stop();
  });

  it('follows the balance after a paid answer', async () => {
    await app.waitFor(async () => /credit/.test(await balance(app)), {
      what: 'the balance',
    });
    const before = await balance(app);
    await sendAndWaitForAnswer(app, 'Hello, what can you do?');
    await app.waitFor(async () => (await balance(app)) !== before, {
      what: `the balance to move from ${before}`,
      timeout: 40000,
    });
  });

  it('shows a rate limit with the wait the service gives, and retries it', async () => {
    await sendAndWaitForAnswer(app, 'error 429 please');
    await showsCard(
      app,
      'rateLimited',
      /^KivoAPI is receiving too many requests\. Try again in 20 seconds\.$/,
    );
    // The raw answer is there for whoever opens Details, and is not shown as a code block.
    assert.match(await lastCard(app, 'error-card-details'), /rate_limit_error/);
    assert.equal(
      await app.execute(
        'return [...document.querySelectorAll("[data-testid=message] .markdown-body")].some((b) => b.textContent.includes("rate_limit_error"))',
      ),
      false,
    );

    const shown = await messageCount(app);
    await app.execute(
      `const cards = document.querySelectorAll('[data-testid="error-card-retry"]'); cards[cards.length - 1].click();`,
    );
    await app.waitFor(
      async () => (await count(app, '[data-testid="message"][data-streaming]')) === 0,
      {
        what: 'the retried answer',
        timeout: SLOW,
      },
    );
    await showsCard(app, 'rateLimited', /Try again in 20 seconds/);
    assert.equal(await messageCount(app), shown, 'a retry replaces the exchange');
  });

  it("shows a server error in the service's own words, in either language", async () => {
    await sendAndWaitForAnswer(app, 'error 500 now');
    await showsCard(
      app,
      'service',
      /^KivoAPI could not answer: The upstream model provider failed\.$/,
    );
    await screenshots(app, 'en');

    await switchLanguage(app, 'vi');
    await showsCard(
      app,
      'service',
      /^KivoAPI không trả lời được: The upstream model provider failed\.$/,
    );
    assert.equal(
      await app.execute(
        `const retry = document.querySelectorAll('[data-testid="error-card-retry"]'); return retry[retry.length - 1].textContent`,
      ),
      'Thử lại',
    );
    await screenshots(app, 'vi');
    await switchLanguage(app, 'en');
  });

  it('asks to reconnect when the service refuses the token, until a new sign-in', async () => {
    await sendAndWaitForAnswer(app, 'revoke token');
    await showsCard(app, 'refused', /Reconnect your account/);
    await waitCount(app, '[data-testid="account-reconnect"]', 1, 'the Reconnect button', SLOW);
    assert.equal(await count(app, '[data-testid="account-badge"]'), 0, 'no stale balance');
    await shot(app, 'error-card-refused');

    await app.click('[data-testid="account-reconnect"]');
    await waitCount(app, '[data-testid="account-badge"]', 1, 'the account to reconnect', SLOW);
    assert.equal(await count(app, '[data-testid="account-reconnect"]'), 0);
    await sendAndWaitForAnswer(app, 'Hello again');
    assert.equal(
      await app.execute(
        'const all = document.querySelectorAll("[data-testid=message]"); return all[all.length - 1].querySelector("[data-testid=error-card]") === null',
      ),
      true,
    );
  });

  it('names the service it cannot reach when the service is down', async () => {
    const address = new URL(environment.simulatorUrl).host;
    await environment.stopSimulator();
    await sendAndWaitForAnswer(app, 'Anyone there?');
    await showsCard(
      app,
      'unreachable',
      new RegExp(`^Cannot reach the KivoAPI service at ${address.replaceAll('.', '\\.')}\\.`),
    );
    assert.doesNotMatch(
      await lastCard(app, 'error-card-text'),
      /Failed to connect|Couldn't connect/,
    );
    await shot(app, 'error-card-unreachable');

    await app.click('[data-testid="account-refresh"]');
    await waitToast(app, /^Could not update the balance/);
    assert.equal(
      (
        await app.execute(
          'return [...document.querySelectorAll("[data-testid=toast]")].map((t) => t.textContent)',
        )
      ).some((t) => /Balance updated/.test(t)),
      false,
    );
  });
});
