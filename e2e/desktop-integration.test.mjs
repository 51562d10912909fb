// The program and the desktop: the window is named after the open chat, an answer that
// finishes while the window is in the background reaches the desktop's notification service,
// and a click on that notice brings the chat back. A private session bus carries a stand-in
// notification service that records what it is asked to show.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import { ROOT, startEnvironment } from './harness.mjs';
import {
  connectAccount,
  count,
  KEY,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  waitChatScreen,
  waitCount,
} from './page-actions.mjs';

const run = promisify(execFile);

function firstLine(child, what) {
  return new Promise((resolveLine, reject) => {
    let buffer = '';
    const timer = setTimeout(() => reject(new Error(`${what} printed nothing`)), 15000);
    child.stdout.on('data', (data) => {
      buffer += data.toString();
      const newline = buffer.indexOf('\n');
      if (newline < 0) return;
      clearTimeout(timer);
      resolveLine(buffer.slice(0, newline).trim());
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code}`));
    });
  });
}

function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    child.once('exit', done);
    child.kill('SIGTERM');
  });
}

/** A session bus of the test's own with the stand-in notification service on it. */
async function startNotificationService(scratch) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await firstLine(bus, 'dbus-daemon');
  const log = join(scratch, 'notices.jsonl');
  const service = spawn('/usr/bin/python3', [join(ROOT, 'e2e', 'fake-notifications.py'), log], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  await firstLine(service, 'the notification service');
  return {
    address,
    notices: () =>
      existsSync(log)
        ? readFileSync(log, 'utf8')
            .split('\n')
            .filter(Boolean)
            .map((line) => JSON.parse(line))
        : [],
    click: (id) =>
      run('gdbus', [
        'call',
        '--address',
        address,
        '--dest',
        'org.freedesktop.Notifications',
        '--object-path',
        '/org/freedesktop/Notifications',
        '--method',
        'org.kivoapi.Test.Click',
        String(id),
      ]),
    stop: async () => {
      await stop(service);
      await stop(bus);
    },
  };
}

/** Ids of the X windows whose title is exactly `title`. */
async function windowsTitled(display, title) {
  const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  try {
    const { stdout } = await run('xdotool', ['search', '--name', `^${escaped}$`], {
      env: { ...process.env, DISPLAY: display },
    });
    return stdout.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits with 1 when nothing matches
  }
}

const topic = (app) =>
  app.execute('return document.querySelector("[data-testid=chat-topic]").textContent');

describe('the program on the desktop', () => {
  let env;
  let app;
  let desktop;
  let scratch;

  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'kivo-e2e-desktop-'));
    desktop = await startNotificationService(scratch);
    env = await startEnvironment({
      env: { DBUS_SESSION_BUS_ADDRESS: desktop.address },
    });
    app = await env.launch();
    await waitChatScreen(app);
  });

  after(async () => {
    await env?.stop();
    await desktop?.stop();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  it('names the window after the open chat, and after the program elsewhere', async () => {
    const chatTitle = `${await topic(app)} — KivoAPI Chat`;
    await app.waitFor(async () => (await windowsTitled(env.display, chatTitle)).length === 1, {
      what: 'the window named after the chat',
      timeout: SLOW,
    });
    await app.click('[data-testid="open-settings"]');
    await app.waitFor(
      async () =>
        (await windowsTitled(env.display, chatTitle)).length === 0 &&
        (await windowsTitled(env.display, 'KivoAPI Chat')).length > 0,
      { what: 'the window named after the program on the settings screen', timeout: SLOW },
    );
    await app.click('[data-testid="settings-close"]');
    await waitChatScreen(app);
  });

  it('shows no notice while the window has the focus', async () => {
    await connectAccount(app);
    await app.execute('window.dispatchEvent(new Event("focus"))');
    await sendAndWaitForAnswer(app, 'hello there');
    // The answer has been stored; a notice, had there been one, was asked for before that.
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(desktop.notices(), []);
  });

  it('announces an answer that finishes in the background, and a click opens its chat', async () => {
    const chatTopic = await topic(app);
    await app.execute('window.dispatchEvent(new Event("blur"))');
    await sendAndWaitForAnswer(app, 'markdown please');
    await app.waitFor(async () => desktop.notices().length === 1, {
      what: 'the notice',
      timeout: SLOW,
    });
    const [notice] = desktop.notices();
    assert.equal(notice.summary, chatTopic);
    assert.ok(notice.body.length > 0 && notice.body.length <= 240, notice.body);
    assert.doesNotMatch(notice.body, /[#*`]/, 'the body is plain text');
    assert.equal(notice.desktopEntry, 'com.kivoapi.chat');
    assert.ok(notice.actions.includes('default'), 'the notice can be clicked');

    // Another chat is open when the user clicks the notice.
    await app.type('[data-testid="chat-input"]', KEY.ctrl + KEY.shift + 'o' + KEY.release);
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === 2, {
      what: 'a second chat',
    });
    await app.click('[data-testid="open-settings"]');
    await waitCount(app, '[data-testid="settings"]', 1, 'the settings');

    await desktop.click(notice.id);
    await waitChatScreen(app);
    await app.waitFor(
      async () =>
        /markdown please/.test(await app.text('[data-testid="chat-screen"]')) &&
        (await topic(app)) === chatTopic,
      { what: 'the noticed chat to be open' },
    );
    await shot(app, 'notice-clicked');
  });

  it('shows no notice once the setting is off', async () => {
    await app.click('[data-testid="open-settings"]');
    await app.click('[data-testid="settings"] input[aria-label="Reply Notifications"]');
    await app.click('[data-testid="settings-close"]');
    await waitChatScreen(app);
    const before = desktop.notices().length;
    await app.execute('window.dispatchEvent(new Event("blur"))');
    await sendAndWaitForAnswer(app, 'hello again');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(desktop.notices().length, before);
  });
});
