// The local data row's backup file: exported through the system save dialog and imported into a
// fresh installation through the page's file picker.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  answerSaveDialog,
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
