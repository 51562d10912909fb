// Cloud sync between two installations (two data folders) through the simulator's WebDAV and
// Upstash stand-ins, configured and run from the settings screen as a user does.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import {
  choose,
  closeSettings,
  connectAccount,
  listedSessions,
  openSettings,
  renameSession,
  retype,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  textOf,
  waitChatScreen,
  waitCount,
  toastTexts,
  waitToast,
  withApp,
} from './page-actions.mjs';

const WEBDAV_USER = 'u';
const WEBDAV_PASSWORD = 'pw';
const UPSTASH_TOKEN = 'e2e-upstash-token';

const MODAL = '[data-testid="sync-config"]';
const CLOUD_STATE = '[data-testid="settings-cloud-state"]';
const field = (label) => `${MODAL} input[aria-label="${label}"]`;

const PROVIDERS = [
  {
    name: 'WebDAV',
    value: 'webdav',
    fields: (sim) => ({ 'WebDAV Endpoint': `${sim}/dav/`, 'User Name': WEBDAV_USER }),
    secret: ['Password', WEBDAV_PASSWORD],
  },
  {
    name: 'UpStash',
    value: 'upstash',
    fields: (sim) => ({ 'UpStash Redis REST URL': `${sim}/upstash` }),
    secret: ['UpStash Redis REST Token', UPSTASH_TOKEN],
  },
];

/** Presses "Check Connection" and answers the state its icon settles on. */
async function checkConnection(app) {
  await app.click('[data-testid="sync-check"]');
  return app.waitFor(
    async () => {
      const state = await app.execute(
        'return document.querySelector("[data-testid=sync-check]").dataset.state',
      );
      return state !== 'none' && state !== 'checking' && state;
    },
    { what: 'the connection check', timeout: SLOW },
  );
}

async function configureSync(app, provider, simulatorUrl) {
  await openSettings(app);
  await app.click('[data-testid="sync-config-open"]');
  await waitCount(app, MODAL, 1, 'the sync dialog');
  await choose(app, `${MODAL} select`, provider.value);
  const proxy = field('Enable CORS Proxy');
  if (!(await app.execute('return document.querySelector(arguments[0]).checked', proxy))) {
    await app.click(proxy);
  }
  await retype(app, field('Proxy Endpoint'), simulatorUrl);
  for (const [label, value] of Object.entries(provider.fields(simulatorUrl))) {
    await retype(app, field(label), value);
  }
  const [secretLabel, secret] = provider.secret;
  await retype(app, field(secretLabel), `${secret}-wrong`);
  assert.equal(await checkConnection(app), 'failed', 'the check with a wrong secret');
  await retype(app, field(secretLabel), secret);
  assert.equal(await checkConnection(app), 'success', 'the check with the right secret');
  await shot(app, `sync-config-${provider.value}`);
  await app.click('[data-testid="sync-config-done"]');
  await waitCount(app, MODAL, 0, 'the dialog to close');
}

async function syncNow(app) {
  await openSettings(app);
  await app.click('[data-testid="sync-now"]');
  // Either outcome ends the wait, so a failed sync is reported as such rather than as a time-out.
  await waitToast(app, /^Sync (Success|Fail)$/);
  assert.ok((await toastTexts(app)).includes('Sync Success'), 'the sync to succeed');
  await closeSettings(app);
}

/** A fresh installation with one answered, named session, set up to sync. */
async function installation(env, provider, topic) {
  const dataDir = env.newDataDir();
  await withApp(env, dataDir, async (app) => {
    await waitChatScreen(app);
    await connectAccount(app);
    await sendAndWaitForAnswer(app, `hello from ${topic}`);
    await renameSession(app, topic);
    await configureSync(app, provider, env.simulatorUrl);
    await closeSettings(app);
  });
  return dataDir;
}

function assertBothSessions(sessions, topics, where) {
  const named = sessions.filter((s) => topics.includes(s.topic));
  assert.deepEqual(named.map((s) => s.topic).sort(), [...topics].sort(), where);
  // One question and its answer each: a merge that repeats messages shows more.
  for (const session of named) assert.equal(session.messages, 2, `${where}: ${session.topic}`);
}

describe('cloud sync between two installations', () => {
  let env;

  before(async () => {
    env = await startEnvironment({
      simulatorArgs: [
        '--webdav-user',
        `${WEBDAV_USER}:${WEBDAV_PASSWORD}`,
        '--upstash-token',
        UPSTASH_TOKEN,
      ],
    });
  });

  after(async () => {
    await env?.stop();
  });

  for (const provider of PROVIDERS) {
    it(`merges both installations' sessions through ${provider.name}`, async () => {
      const topics = [`${provider.name} on A`, `${provider.name} on B`];
      const a = await installation(env, provider, topics[0]);
      const b = await installation(env, provider, topics[1]);

      await withApp(env, a, async (app) => {
        await waitChatScreen(app);
        await syncNow(app);
        // The remote copy was empty: the local state went up, and no sync time counts yet.
        await openSettings(app);
        assert.match(await textOf(app, CLOUD_STATE), /Not sync yet/);
      });
      await withApp(env, b, async (app) => {
        await waitChatScreen(app);
        await syncNow(app);
        assertBothSessions(await listedSessions(app), topics, 'B after its sync');
      });
      await withApp(env, a, async (app) => {
        await waitChatScreen(app);
        await syncNow(app);
        const sessions = await listedSessions(app);
        assertBothSessions(sessions, topics, 'A after its second sync');
        await openSettings(app);
        assert.match(await textOf(app, CLOUD_STATE), new RegExp(`\\[${provider.value}\\]`));
        await shot(app, `sync-${provider.value}-done`);
      });
      // Syncing again changes nothing: the merge adds no message twice.
      await withApp(env, b, async (app) => {
        await waitChatScreen(app);
        await syncNow(app);
        assertBothSessions(await listedSessions(app), topics, 'B after a second sync');
      });
    });
  }
});
