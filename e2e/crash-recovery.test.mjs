// The real program killed (SIGKILL) in the middle of work and started again on the same data
// folder: a chat deleted a moment before stays deleted, and an answer cut off mid-stream is
// shown finished and interrupted, with its text and a Retry. When only the page's own web
// process is killed, the program stays and brings its page back by itself.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { readIndexedDb, startEnvironment, webProcessesOf } from './harness.mjs';
import {
  chatListTopics,
  connectAccount,
  count,
  renameSession,
  shot,
  SLOW,
  waitChatScreen,
  xdotool,
} from './page-actions.mjs';

const CHAT_KEY = 'chat-marlo-store';

/** The program's own process for this data folder (not the driver, not its web processes). */
function programPids(dataDir) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let args;
    try {
      args = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
    } catch {
      continue;
    }
    if (args[0]?.endsWith('kivoapi-chat') && args.includes(dataDir)) pids.push(Number(entry));
  }
  return pids;
}

/** Kills the program as a crash or power cut would: no chance to write anything more. */
async function killProgram(app) {
  const pids = programPids(app.dataDir);
  assert.ok(pids.length > 0, 'the program is running');
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  for (let i = 0; i < 50 && programPids(app.dataDir).length > 0; i++) await sleep(100);
  await app.close().catch(() => {});
}

async function storedChat(app) {
  const { value } = await readIndexedDb(app, 'keyval-store', 'keyval', CHAT_KEY);
  return value ? JSON.parse(value).state : null;
}

/** Asks for a long answer and gives back its text once more than 80 characters are stored. */
async function askForLongAnswer(app) {
  await app.type('[data-testid="chat-input"]', 'a long answer please');
  await app.click('[data-testid="chat-send"]');
  let partial = '';
  await app.waitFor(
    async () => {
      const chat = await storedChat(app);
      const reply = chat?.sessions[chat.currentSessionIndex].messages.at(-1);
      if (reply?.role !== 'assistant' || !reply.streaming) return false;
      partial = typeof reply.content === 'string' ? reply.content : '';
      return partial.length > 80;
    },
    { what: 'the stored part of a streaming answer', timeout: SLOW, interval: 100 },
  );
  return partial;
}

/** Puts one chat with an exchange into the chat store and the backup, as an earlier run left them. */
const SEED = `
  const [state, backup] = arguments;
  function put(db, store, key, value, next) {
    const open = indexedDB.open(db);
    open.onsuccess = () => {
      const conn = open.result;
      if (!conn.objectStoreNames.contains(store)) {
        const version = conn.version + 1;
        conn.close();
        const upgrade = indexedDB.open(db, version);
        upgrade.onupgradeneeded = () => upgrade.result.createObjectStore(store);
        upgrade.onsuccess = () => { upgrade.result.close(); put(db, store, key, value, next); };
        upgrade.onerror = () => done(String(upgrade.error));
        return;
      }
      const tx = conn.transaction(store, 'readwrite');
      tx.objectStore(store).put(value, key);
      tx.oncomplete = () => { conn.close(); next(); };
      tx.onerror = () => done(String(tx.error));
    };
    open.onerror = () => done(String(open.error));
  }
  localStorage.setItem('${CHAT_KEY}', state);
  localStorage.setItem('kivoapi-chat-backup-mirror', backup);
  put('keyval-store', 'keyval', '${CHAT_KEY}', state, () =>
    put('kivoapi-chat-backup', 'backups', 'kivoapi-chat-backup', backup, () => done(true)));`;

function chatWithExchange(id, topic) {
  const now = Date.now();
  return {
    id,
    topic,
    memoryPrompt: '',
    messages: [
      { id: `${id}-q`, date: new Date(now).toLocaleString(), role: 'user', content: 'question' },
      { id: `${id}-a`, date: new Date(now).toLocaleString(), role: 'assistant', content: 'answer' },
    ],
    stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
    lastUpdate: now,
    lastSummarizeIndex: 0,
  };
}

async function seedChat(app, session) {
  const state = JSON.stringify({
    state: { sessions: [session], currentSessionIndex: 0, lastInput: '', _hasHydrated: true },
    version: 3.4,
  });
  const backup = JSON.stringify({ savedAt: Date.now(), sessions: [session] });
  assert.equal(await app.executeAsync(SEED, state, backup), true);
}

describe('after the program is killed', () => {
  let env;

  before(async () => {
    env = await startEnvironment({ simulatorArgs: ['--latency-ms', '40'] });
  });

  after(async () => {
    await env?.stop();
  });

  it('a chat deleted 200 ms before the kill stays deleted, every time', async () => {
    const dataDir = env.newDataDir();
    let app = await env.launch(dataDir);
    try {
      await waitChatScreen(app);
      for (let round = 0; round < 10; round++) {
        const topic = `Doomed ${round}`;
        const id = `doomed-session-${round}`;
        await seedChat(app, chatWithExchange(id, topic));
        await killProgram(app);

        app = await env.launch(dataDir);
        await app.waitFor(async () => (await chatListTopics(app)).includes(topic), {
          what: `the seeded chat "${topic}"`,
          timeout: SLOW,
        });
        // The start-up check backs up the loaded chat: the backup now holds it too.
        const deleted = await app.execute(
          `const item = [...document.querySelectorAll('[data-testid=chat-item]')]
             .find((i) => i.title.split('\\n')[0] === arguments[0]);
           item?.querySelector('[data-testid=chat-item-delete]').click();
           return !!item;`,
          topic,
        );
        assert.equal(deleted, true, 'the delete button was found');
        await app.waitFor(async () => (await count(app, '[data-testid="confirm-dialog"]')) === 1, {
          what: 'the delete confirmation',
        });
        await app.click('[data-testid="confirm-ok"]');
        await app.waitFor(async () => !(await chatListTopics(app)).includes(topic), {
          what: 'the chat to go',
        });
        await sleep(200);
        await killProgram(app);

        app = await env.launch(dataDir);
        await waitChatScreen(app);
        // Time for the start-up check, which would bring back a chat it should not.
        await app.waitFor(async () => (await storedChat(app)) !== null, { what: 'the chat store' });
        await sleep(1000);
        assert.ok(
          !(await chatListTopics(app)).includes(topic),
          `round ${round}: the deleted chat came back`,
        );
        const stored = await storedChat(app);
        assert.ok(!stored.sessions.some((s) => s.id === id), `round ${round}: stored again`);
        assert.ok(stored.deletedSessionIds.includes(id), 'the deletion is remembered');
      }
    } catch (error) {
      await shot(app, `crash-recovery-delete-${Date.now()}`).catch(() => {});
      throw error;
    } finally {
      await app.close().catch(() => {});
    }
  });

  it('an answer cut off mid-stream is shown finished and interrupted, with Retry', async () => {
    const dataDir = env.newDataDir();
    let app = await env.launch(dataDir);
    try {
      await waitChatScreen(app);
      await connectAccount(app);
      const partial = await askForLongAnswer(app);
      await killProgram(app);

      app = await env.launch(dataDir);
      await waitChatScreen(app);
      await app.waitFor(
        async () => (await count(app, '[data-testid="message-interrupted"]')) === 1,
        {
          what: 'the interrupted note',
          timeout: SLOW,
        },
      );
      assert.equal(
        await count(app, '[data-testid="message"][data-streaming]'),
        0,
        'nothing streams',
      );
      assert.equal(await count(app, '[data-testid="stop-all"]'), 0, 'no Stop button');
      const chat = await storedChat(app);
      const reply = chat.sessions[chat.currentSessionIndex].messages.at(-1);
      assert.equal(reply.streaming, false);
      assert.equal(reply.interrupted, true);
      assert.ok(reply.content.startsWith(partial.slice(0, 80)), 'the text that had arrived stays');
      // Let the restored answer paint before the picture is taken.
      await sleep(1000);
      await shot(app, 'crash-recovery-interrupted');

      // Retry sends the exchange again, and the interrupted reply goes.
      await app.click('[data-testid="interrupted-retry"]');
      await app.waitFor(
        async () => (await count(app, '[data-testid="message-interrupted"]')) === 0,
        {
          what: 'the retried answer',
          timeout: SLOW,
        },
      );
      await app.waitFor(
        async () => (await count(app, '[data-testid="message"][data-streaming]')) > 0,
        {
          what: 'the new answer to stream',
          timeout: SLOW,
        },
      );
      if ((await count(app, '[data-testid="stop-all"]')) > 0)
        await app.click('[data-testid="stop-all"]');
    } catch (error) {
      await shot(app, `crash-recovery-stream-${Date.now()}`).catch(() => {});
      throw error;
    } finally {
      await app.close().catch(() => {});
    }
  });

  it("the page's own process killed mid-stream: the program stays and loads its page again", async () => {
    const dataDir = env.newDataDir();
    let app = await env.launch(dataDir);
    const topic = 'Survives its page';
    try {
      await waitChatScreen(app);
      await connectAccount(app);
      await renameSession(app, topic);
      const [program] = programPids(dataDir);
      const window = xdotool(env, 'search', '--onlyvisible', '--pid', String(program))
        .split('\n')
        .find((id) => id && xdotool(env, 'getwindowname', id).endsWith('KivoAPI Chat'));
      assert.ok(window, 'the main window');
      const title = () => xdotool(env, 'getwindowname', window);
      await app.waitFor(async () => title() === `${topic} — KivoAPI Chat`, {
        what: 'the chat named in the window title',
      });

      const partial = await askForLongAnswer(app);
      // Only a page that starts again names the window anew.
      xdotool(env, 'set_window', '--name', 'page gone', window);
      const killed = webProcessesOf(program);
      assert.equal(killed.length, 1, "one web process, the page's");
      process.kill(killed[0], 'SIGKILL');

      for (let i = 0; i < 150 && title() !== `${topic} — KivoAPI Chat`; i++) await sleep(100);
      assert.equal(title(), `${topic} — KivoAPI Chat`, 'the page came back and named the window');
      assert.deepEqual(programPids(dataDir), [program], 'the program still runs');
      const now = webProcessesOf(program);
      assert.equal(now.length, 1, 'a new web process');
      assert.notEqual(now[0], killed[0]);

      // WebDriver gives up a session whose page crashed: look at what the page kept through
      // the program started again.
      await killProgram(app);
      app = await env.launch(dataDir);
      await waitChatScreen(app);
      await app.waitFor(
        async () => (await count(app, '[data-testid="message-interrupted"]')) === 1,
        { what: 'the interrupted note', timeout: SLOW },
      );
      const chat = await storedChat(app);
      assert.equal(chat.sessions[chat.currentSessionIndex].topic, topic);
      const reply = chat.sessions[chat.currentSessionIndex].messages.at(-1);
      assert.equal(reply.interrupted, true);
      assert.ok(reply.content.startsWith(partial.slice(0, 80)), 'the text that had arrived stays');
    } finally {
      await app.close().catch(() => {});
    }
  });
});
