// What a user does on the page, shared by the end-to-end files: look, click, type, choose, and
// the few multi-step routines (connect the account, open settings, send and wait for the answer).
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { xdotool } from './x11.mjs';

// WebDriver's codes for keys that have no character; `release` lets go of held modifiers.
export const KEY = {
  release: '\uE000',
  backspace: '\uE003',
  enter: '\uE007',
  shift: '\uE008',
  ctrl: '\uE009',
  alt: '\uE00A',
  escape: '\uE00C',
  up: '\uE013',
  down: '\uE015',
};

/** Waits generous enough for a loaded 2-core machine. */
export const SLOW = 30000;

const SHOTS = process.env.KIVO_E2E_SCREENSHOTS ?? '';

export async function shot(app, name) {
  if (SHOTS) writeFileSync(join(SHOTS, `${name}.png`), await app.screenshot());
}

export const count = (app, selector) =>
  app.execute('return document.querySelectorAll(arguments[0]).length', selector);

export const textOf = (app, selector) =>
  app.execute('return document.querySelector(arguments[0])?.textContent ?? null', selector);

export const valueOf = (app, selector) =>
  app.execute('return document.querySelector(arguments[0])?.value ?? null', selector);

export const bodyHasClass = (app, name) =>
  app.execute('return document.body.classList.contains(arguments[0])', name);

export function waitCount(app, selector, expected, what = selector, timeout = 15000) {
  return app.waitFor(async () => (await count(app, selector)) === expected, {
    what,
    timeout,
  });
}

export function waitText(app, selector, pattern, what = selector, timeout = 15000) {
  return app.waitFor(async () => pattern.test((await textOf(app, selector)) ?? ''), {
    what: `${what} to show ${pattern}`,
    timeout,
  });
}

/** Selects an option of a <select> the way a pointer does: a click on the option. */
export async function choose(app, selectSelector, value) {
  await app.click(`${selectSelector} option[value="${value}"]`);
  await app.waitFor(async () => (await valueOf(app, selectSelector)) === value, {
    what: `${selectSelector} to hold ${value}`,
  });
}

/** Empties a text field and types `text` into it. */
export async function retype(app, selector, text) {
  const id = await app.find(selector);
  await app.cmd('POST', `/element/${id}/clear`, {});
  await app.cmd('POST', `/element/${id}/value`, { text });
}

export function toastTexts(app) {
  return app.execute(
    'return [...document.querySelectorAll("[data-testid=toast]")].map((t) => t.textContent)',
  );
}

export function waitToast(app, pattern, what = `a toast ${pattern}`) {
  return app.waitFor(async () => (await toastTexts(app)).some((t) => pattern.test(t)), {
    what,
    timeout: SLOW,
  });
}

/** Runs `action`, which reloads the page, and waits until the new page has loaded. */
export async function expectReload(app, action) {
  await app.execute('window.__e2eBeforeReload = true');
  await action();
  await app.waitFor(
    async () =>
      (await app.execute(
        'return !window.__e2eBeforeReload && document.readyState === "complete" && !!document.querySelector("#root > *")',
      )) === true,
    { what: 'the page to reload', timeout: SLOW },
  );
}

export async function waitChatScreen(app) {
  await waitCount(app, '[data-testid="chat-screen"]', 1, 'the chat screen', SLOW);
}

export async function openSettings(app) {
  // Right after a load the frame may not be drawn yet.
  const open = await app.waitFor(
    async () =>
      ((await count(app, '[data-testid="settings"]')) === 1 && 'open') ||
      ((await count(app, '[data-testid="open-settings"]')) === 1 && 'closed'),
    { what: 'the frame', timeout: SLOW },
  );
  if (open === 'closed') await app.click('[data-testid="open-settings"]');
  await waitCount(app, '[data-testid="settings"]', 1, 'the settings screen', SLOW);
}

export async function closeSettings(app) {
  await app.click('[data-testid="settings-close"]');
  await waitChatScreen(app);
}

/** Signs in through the (fake) system browser against the simulator. */
export async function connectAccount(app) {
  await app.click('[data-testid="account-connect"]');
  await waitCount(app, '[data-testid="account-badge"]', 1, 'the account to connect', SLOW);
}

export async function sendAndWaitForAnswer(app, text, timeout = SLOW) {
  const answers = await count(app, '[data-testid="message"][data-role="assistant"]');
  await app.type('[data-testid="chat-input"]', text);
  await app.click('[data-testid="chat-send"]');
  await app.waitFor(
    async () =>
      (await count(app, '[data-testid="message"][data-role="assistant"]')) === answers + 1 &&
      (await count(app, '[data-testid="message"][data-streaming]')) === 0,
    { what: `the answer to "${text}"`, timeout },
  );
}

/** Renames the open session through the header's edit dialog. */
export async function renameSession(app, topic) {
  await app.click('[data-testid="chat-topic"]');
  await waitCount(app, '[data-testid="edit-messages"]', 1, 'the edit dialog');
  await retype(app, '[data-testid="edit-messages"] label input', topic);
  // Confirm is the dialog's last action, after Cancel.
  await app.click('[data-testid="edit-messages"] footer button:last-of-type');
  await waitText(app, '[data-testid="chat-topic"]', new RegExp(`^${topic}$`), 'the topic');
}

/** The chat list as the user reads it: each item's topic, in order. */
export function chatListTopics(app) {
  return app.execute(
    'return [...document.querySelectorAll("[data-testid=chat-item]")].map((item) => item.title.split("\\n")[0])',
  );
}

/**
 * Runs `body` with the program started on `dataDir` and closes it afterwards, also on failure:
 * the driver runs one program at a time, so a program left open would fail the next test.
 */
export async function withApp(env, dataDir, body) {
  const app = await env.launch(dataDir);
  try {
    return await body(app);
  } catch (error) {
    await shot(app, `failure-${Date.now()}`).catch(() => {});
    throw error;
  } finally {
    await app.close();
  }
}

/** Each session of the chat list as {topic, messages}, read from the items' tooltips. */
export function listedSessions(app) {
  return app.execute(
    `return [...document.querySelectorAll("[data-testid=chat-item]")].map((item) => {
       const [topic, detail] = item.title.split("\\n");
       return { topic, messages: Number.parseInt(detail, 10) };
     })`,
  );
}

/**
 * Imports a backup file through the settings screen's import action, as a user picks it, and
 * waits for the reload that applies it; ends on the chat screen.
 */
export async function importBackupFile(app, file) {
  await openSettings(app);
  // An automated web view dismisses every file picker at once, where a person would see it
  // open and choose a file. Hold that dismissal back so the picker's input waits, as it does
  // while the open dialog is shown, then choose the file the WebDriver way.
  await app.execute(
    `document.addEventListener('cancel', (e) => {
       if (e.target instanceof HTMLInputElement && e.target.type === 'file') {
         e.stopImmediatePropagation();
       }
     }, { capture: true, once: true });`,
  );
  await app.click('[data-testid="data-import"]');
  await waitCount(app, 'input[type="file"]', 1, 'the file input of the picker');
  await expectReload(app, () => app.type('input[type="file"]', file));
  await openSettings(app);
  await closeSettings(app);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export { xdotool };

function visibleWindows(env) {
  try {
    return new Set(xdotool(env, 'search', '--onlyvisible', '--name', '').split('\n'));
  } catch {
    return new Set(); // xdotool exits non-zero when nothing matches
  }
}

function windowName(env, id) {
  try {
    return xdotool(env, 'getwindowname', id);
  } catch {
    return '';
  }
}

/**
 * Runs `open`, which shows the save dialog, waits for its window and types `path` into it.
 * The dialog has no stable title, so it is known as the named window that `open` brought up
 * (GTK adds unnamed helper windows beside it).
 */
export async function answerSaveDialog(env, open, path) {
  const before = visibleWindows(env);
  await open();
  let dialog;
  const end = Date.now() + SLOW;
  while (!dialog && Date.now() < end) {
    await sleep(200);
    dialog = [...visibleWindows(env)].find(
      (id) => id && !before.has(id) && windowName(env, id) !== '',
    );
  }
  assert.ok(dialog, 'the file dialog did not open');
  await sleep(500); // let it finish mapping before it takes the keyboard
  xdotool(env, 'windowfocus', '--sync', dialog);
  // The name field holds the proposed name: select it all to type the full path over it.
  xdotool(env, 'key', '--clearmodifiers', 'ctrl+a');
  await sleep(300);
  xdotool(env, 'type', '--delay', '20', path);
  await sleep(300);
  xdotool(env, 'key', 'Return');
}

/** New Chat as a user presses it: through the mask page, while it shows, with Just Start. */
export async function startNewChat(app) {
  await app.click('[data-testid="new-chat"]');
  const where = await app.waitFor(
    async () =>
      ((await count(app, '[data-testid="new-chat-skip"]')) === 1 && 'masks') ||
      ((await count(app, '[data-testid="chat-screen"]')) === 1 && 'chat'),
    { what: 'the mask page or the chat', timeout: SLOW },
  );
  if (where === 'masks') await app.click('[data-testid="new-chat-skip"]');
  await waitChatScreen(app);
}
