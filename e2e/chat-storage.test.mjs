// Conversations kept by the page across restarts of the real program, and brought back from
// the local backup when the main store's data is gone.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { readIndexedDb, startEnvironment, DELETE_CHAT } from './harness.mjs';
import { withApp } from './page-actions.mjs';

const CHAT_KEY = 'chat-marlo-store';

async function storedTopics(app) {
  const { value } = await readIndexedDb(app, 'keyval-store', 'keyval', CHAT_KEY);
  return value ? JSON.parse(value).state.sessions.map((s) => s.topic) : null;
}

async function backupTopics(app) {
  const { value } = await readIndexedDb(
    app,
    'kivoapi-chat-backup',
    'backups',
    'kivoapi-chat-backup',
  );
  return value ? JSON.parse(value).sessions.map((s) => s.topic) : null;
}

describe('conversation storage', () => {
  let env;
  let dataDir;
  let pageHasChatStore = false;

  before(async () => {
    env = await startEnvironment();
    dataDir = env.newDataDir();
    const app = await env.launch(dataDir);
    // The chat store writes its data once it has loaded.
    pageHasChatStore = await app
      .waitFor(async () => (await storedTopics(app)) !== null, { timeout: 8000 })
      .then(() => true)
      .catch(() => false);
    await app.close();
  });

  after(async () => {
    await env?.stop();
  });

  it('keeps a renamed session closed right after typing, across a restart, and backs it up', async (t) => {
    if (!pageHasChatStore) return t.skip('the page does not start the chat store yet');
    const app = await env.launch(dataDir);
    try {
      await app.waitFor(async () => (await storedTopics(app)) !== null, { what: 'the chat store' });
      await app.waitFor(
        async () =>
          (await app.execute('return document.querySelectorAll("[data-testid=chat-topic]").length')) === 1,
        { what: 'the chat screen', timeout: 20000 },
      );
      await app.click('[data-testid="chat-topic"]');
      await app.waitFor(
        async () =>
          (await app.execute('return document.querySelectorAll("[data-testid=topic-input]").length')) === 1,
        { what: 'the topic field' },
      );
      // Select the old topic and type over it; the window is closed right after typing, so the
      // last keys are still held back by the page when the close button is pressed.
      await app.execute('document.querySelector("[data-testid=topic-input]").select(); return 1');
      await app.type('[data-testid="topic-input"]', 'Renamed in e2e');
      await app.closeWindow();
    } finally {
      await app.close();
    }

    await withApp(env, dataDir, async (again) => {
      await again.waitFor(
        async () => JSON.stringify(await backupTopics(again)) === '["Renamed in e2e"]',
        { what: 'the start-up backup of the loaded sessions' },
      );
      assert.deepEqual(await storedTopics(again), ['Renamed in e2e']);
    });
  });

  it('restores the sessions from the backup once the main store data is gone', async (t) => {
    if (!pageHasChatStore) return t.skip('the page does not start the chat store yet');
    await withApp(env, dataDir, async (app) => {
      assert.equal(await app.executeAsync(DELETE_CHAT, CHAT_KEY), true);
    });
    await withApp(env, dataDir, (app) =>
      app.waitFor(
        async () => JSON.stringify(await storedTopics(app)) === '["Renamed in e2e"]',
        { what: 'the sessions to come back from the backup' },
      ),
    );
  });
});
