// Values a hostile or broken service, backup file or sync copy could hold, through the real
// program: none of them may crash the page (now or at the next start), and an imported file
// never replaces the account token already set.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { readIndexedDb, startEnvironment } from './harness.mjs';
import {
  choose,
  closeSettings,
  connectAccount,
  count,
  importBackupFile,
  listedSessions,
  openSettings,
  retype,
  shot,
  SLOW,
  toastTexts,
  waitChatScreen,
  waitCount,
  waitToast,
  withApp,
} from './page-actions.mjs';

const WEBDAV_USER = 'u';
const WEBDAV_PASSWORD = 'pw';
const AUTH = `Basic ${Buffer.from(`${WEBDAV_USER}:${WEBDAV_PASSWORD}`).toString('base64')}`;

/** A state whose chat part holds junk sessions, as a broken or hostile copy could. */
function hostileState(future) {
  return {
    'chat-marlo-store': {
      sessions: [
        { id: 'junk', topic: 'Junk messages', lastUpdate: future, messages: [null, 5, 'x'] },
        {
          id: 'obj',
          topic: { not: 'text' },
          lastUpdate: 2,
          messages: [{ id: 'm', content: 'hi' }],
        },
        {
          id: 'cites',
          topic: 'Broken sources',
          lastUpdate: 1,
          messages: [{ id: 'c', role: 'assistant', content: 'a', citations: [null] }],
        },
        7,
      ],
    },
    'access-control': { kivoapiToken: 'token-from-the-file', lastUpdateTime: future },
    'app-config': { fontSize: 'huge', lastUpdateTime: future },
    'mask-store': { masks: { bad: 5 } },
    'prompt-store': { prompts: { bad: null } },
  };
}

const HOSTILE_CITATIONS = [
  { object: 'kivoapi.citations', citations: [null] },
  {
    object: 'kivoapi.citations',
    citations: [
      null,
      { url: 'https://ok.test/a', title: 'Fine' },
      { url: 'https://ok.test/b', title: { not: 'text' } },
      { title: 'no address' },
    ],
  },
];

/** An OpenAI-compatible service that the simulator forwards chats to, sending hostile events. */
function startUpstream() {
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      const request = JSON.parse(body || '{}');
      if (!request.stream) {
        res.writeHead(200, { 'content-type': 'application/json' });
        res.end(
          JSON.stringify({ choices: [{ message: { role: 'assistant', content: 'Title' } }] }),
        );
        return;
      }
      res.writeHead(200, { 'content-type': 'text/event-stream' });
      const events = [
        ...HOSTILE_CITATIONS,
        { choices: [{ index: 0, delta: { role: 'assistant', content: 'Answer with sources.' } }] },
      ];
      for (const event of events) res.write(`data: ${JSON.stringify(event)}\n\n`);
      res.end('data: [DONE]\n\n');
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/v1` }),
    ),
  );
}

async function stored(app, key) {
  const { value } = await readIndexedDb(app, 'keyval-store', 'keyval', key);
  return value ? JSON.parse(value).state : null;
}

const crashed = (app) => count(app, '[data-testid="error-screen"]');

describe('hostile data', () => {
  let env;
  let upstream;

  before(async () => {
    upstream = await startUpstream();
    process.env.KIVOAPI_SIM_UPSTREAM_KEY = 'e2e-upstream-key';
    env = await startEnvironment({
      simulatorArgs: [
        '--upstream-url',
        upstream.url,
        '--webdav-user',
        `${WEBDAV_USER}:${WEBDAV_PASSWORD}`,
      ],
    });
  });

  after(async () => {
    await env?.stop();
    upstream?.server.close();
  });

  it('citation events holding null or an object title neither crash the page nor its next start', async () => {
    const dataDir = env.newDataDir();
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await app.type('[data-testid="chat-input"]', 'show me sources');
      await app.click('[data-testid="chat-send"]');
      await app.waitFor(
        async () => {
          const chat = await stored(app, 'chat-marlo-store');
          const reply = chat?.sessions[chat.currentSessionIndex].messages.at(-1);
          return reply?.role === 'assistant' && !reply.streaming && reply.content !== '';
        },
        { what: 'the answer', timeout: SLOW },
      );
      assert.equal(await crashed(app), 0, 'the page did not crash');
      const chat = await stored(app, 'chat-marlo-store');
      const reply = chat.sessions[chat.currentSessionIndex].messages.at(-1);
      assert.deepEqual(reply.citations, [
        { url: 'https://ok.test/a', title: 'Fine' },
        { url: 'https://ok.test/b' },
      ]);
    });
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await waitCount(
        app,
        '[data-testid="message"][data-role="assistant"]',
        1,
        'the stored answer',
        SLOW,
      );
      assert.equal(await crashed(app), 0, 'the next start did not crash');
    });
  });

  it('an import with junk sessions loads, and keeps the account token set here', async () => {
    const dataDir = env.newDataDir();
    const file = join(env.scratch, 'hostile-backup.json');
    const future = Date.now() + 10 ** 9;
    writeFileSync(file, JSON.stringify(hostileState(future)));

    let token;
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await app.waitFor(async () => (token = (await stored(app, 'access-control'))?.kivoapiToken), {
        what: 'the stored token',
      });
      await importBackupFile(app, file);
      const sessions = await app.waitFor(
        async () => {
          const listed = await listedSessions(app);
          return listed.some((s) => s.topic === 'Junk messages') && listed;
        },
        { what: 'the imported sessions', timeout: SLOW },
      );
      assert.equal(
        sessions.find((s) => s.topic === 'Junk messages').messages,
        2,
        '5 and "x" kept as text',
      );
      assert.equal(await crashed(app), 0, 'the page did not crash');
      assert.equal((await stored(app, 'access-control')).kivoapiToken, token, 'the token stays');
      assert.equal(typeof (await stored(app, 'app-config')).fontSize, 'number');
      // Open each imported chat.
      for (const index of [0, 1, 2]) {
        await app.execute(
          `document.querySelectorAll('[data-testid=chat-item]')[arguments[0]]?.click(); return 1`,
          index,
        );
        await waitChatScreen(app);
        assert.equal(await crashed(app), 0, `chat ${index} opens`);
      }
      await shot(app, 'hostile-import');
    });
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await app.waitFor(async () => (await listedSessions(app)).length >= 3, { what: 'the chats' });
      assert.equal(await crashed(app), 0, 'the next start did not crash');
    });
  });

  it('a WebDAV copy holding junk sessions syncs without a crash and is written back sound', async () => {
    const remote = `${env.simulatorUrl}/dav/marlo-web/backup.json`;
    // The library under the simulator's WebDAV takes MKCOL only as a POST with an override.
    await fetch(`${env.simulatorUrl}/dav/marlo-web`, {
      method: 'POST',
      headers: { authorization: AUTH, 'x-http-method-override': 'MKCOL' },
    });
    const put = await fetch(remote, {
      method: 'PUT',
      headers: { authorization: AUTH },
      body: JSON.stringify(hostileState(Date.now() + 10 ** 9)),
    });
    assert.ok(put.ok, `the hostile copy was stored (${put.status})`);

    const dataDir = env.newDataDir();
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await openSettings(app);
      const modal = '[data-testid="sync-config"]';
      const field = (label) => `${modal} input[aria-label="${label}"]`;
      await app.click('[data-testid="sync-config-open"]');
      await waitCount(app, modal, 1, 'the sync dialog');
      await choose(app, `${modal} select`, 'webdav');
      if (
        !(await app.execute(
          'return document.querySelector(arguments[0]).checked',
          field('Enable CORS Proxy'),
        ))
      ) {
        await app.click(field('Enable CORS Proxy'));
      }
      await retype(app, field('Proxy Endpoint'), env.simulatorUrl);
      await retype(app, field('WebDAV Endpoint'), `${env.simulatorUrl}/dav/`);
      await retype(app, field('User Name'), WEBDAV_USER);
      await retype(app, field('Password'), WEBDAV_PASSWORD);
      await app.click('[data-testid="sync-config-done"]');
      await waitCount(app, modal, 0, 'the dialog to close');
      await app.click('[data-testid="sync-now"]');
      await waitToast(app, /^Sync (Success|Fail)$/);
      assert.ok((await toastTexts(app)).includes('Sync Success'), 'the sync succeeded');
      await closeSettings(app);
      assert.equal(await crashed(app), 0, 'the page did not crash');
      await app.waitFor(
        async () => (await listedSessions(app)).some((s) => s.topic === 'Junk messages'),
        {
          what: 'the synced chats',
        },
      );
    });

    const written = await (await fetch(remote, { headers: { authorization: AUTH } })).json();
    const sessions = written['chat-marlo-store'].sessions;
    assert.ok(
      sessions.every((s) => typeof s === 'object' && s !== null && typeof s.topic === 'string'),
      'only sound sessions are written back',
    );
    const junk = sessions.find((s) => s.id === 'junk');
    assert.deepEqual(
      junk.messages.map((m) => m.content),
      ['5', 'x'],
    );

    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await app.waitFor(async () => (await listedSessions(app)).length >= 3, { what: 'the chats' });
      assert.equal(await crashed(app), 0, 'the next start did not crash');
    });
  });
});
