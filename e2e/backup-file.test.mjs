// The local data row's backup file: exported through the system save dialog and imported into a
// fresh installation through the page's file picker.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  connectAccount,
  importBackupFile,
  listedSessions,
  openSettings,
  renameSession,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  waitChatScreen,
  waitToast,
  withApp,
} from './page-actions.mjs';

const TOPIC = 'Kept in a backup file';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The save dialog is not part of the page: xdotool types into it on the X display. */
function xdotool(env, ...args) {
  return execFileSync('xdotool', args, {
    env: { ...process.env, DISPLAY: env.display },
    encoding: 'utf8',
    timeout: 30000,
  }).trim();
}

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
async function answerSaveDialog(env, open, path) {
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

describe('backup file', () => {
  let env;

  before(async () => {
    env = await startEnvironment();
  });

  after(async () => {
    await env?.stop();
  });

  it('exports the local data and imports it into a fresh installation', async () => {
    const file = join(env.scratch, 'exported-backup.json');
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await sendAndWaitForAnswer(app, 'please keep this');
      await renameSession(app, TOPIC);
      await openSettings(app);
      await answerSaveDialog(env, () => app.click('[data-testid="data-export"]'), file);
      await waitToast(app, /^Content downloaded to your directory\.$/);
    });
    assert.ok(existsSync(file), 'the backup file was written');
    const exported = JSON.parse(readFileSync(file, 'utf8'));
    assert.deepEqual(
      exported['chat-marlo-store'].sessions.map((s) => s.topic),
      [TOPIC],
    );

    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await importBackupFile(app, file);
      const imported = await app.waitFor(
        async () => (await listedSessions(app)).find((s) => s.topic === TOPIC),
        { what: 'the imported session', timeout: SLOW },
      );
      assert.equal(imported.messages, 2, 'the question and its answer');
      await shot(app, 'backup-imported');
    });
  });
});
