// HTML previews as a user meets them: an answer holding a page that never yields is shown as
// code, runs only when asked, in a window of its own that cannot stall the chat, closes for
// good and stays closed across a restart; links the model wrote open the browser only when the
// user clicks them in the chat itself.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import { pressCloseButton } from './x11.mjs';
import {
  SLOW,
  connectAccount,
  count,
  retype,
  sendAndWaitForAnswer,
  valueOf,
  waitChatScreen,
  waitCount,
  withApp,
  xdotool,
} from './page-actions.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Ids of the shown windows whose title is exactly `title`. */
function windowsTitled(env, title) {
  try {
    const ids = xdotool(env, 'search', '--onlyvisible', '--name', '.').split('\n');
    return ids.filter((id) => {
      try {
        return xdotool(env, 'getwindowname', id) === title;
      } catch {
        return false; // gone meanwhile
      }
    });
  } catch {
    return []; // xdotool exits non-zero when nothing matches
  }
}

/** One process's parent, command name and processor time so far (clock ticks). */
function processInfo(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const close = stat.lastIndexOf(')');
    const fields = stat.slice(close + 2).split(' ');
    return {
      comm: stat.slice(stat.indexOf('(') + 1, close),
      state: fields[0],
      ppid: Number(fields[1]),
      ticks: Number(fields[11]) + Number(fields[12]),
    };
  } catch {
    return null;
  }
}

const alive = (pid) => {
  const info = processInfo(pid);
  return info !== null && info.state !== 'Z';
};

/** The program's process for `dataDir`. */
function programPid(dataDir) {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const args = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0');
      if (args[0].endsWith('kivoapi-chat') && args.includes(dataDir)) return Number(name);
    } catch {
      // ended meanwhile
    }
  }
  throw new Error(`no program runs on ${dataDir}`);
}

/** Web processes started by the program (through any sandbox launcher in between). */
function webProcesses(program) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const info = processInfo(name);
    if (!info || info.state === 'Z') continue;
    if (!children.has(info.ppid)) children.set(info.ppid, []);
    children.get(info.ppid).push({ pid: Number(name), ...info });
  }
  const found = [];
  const visit = (pid) => {
    for (const child of children.get(pid) ?? []) {
      if (child.comm.startsWith('WebKitWebProces')) found.push(child.pid);
      visit(child.pid);
    }
  };
  visit(program);
  return found;
}

/** Waits until one of the program's web processes keeps a processor busy, and answers it. */
async function busyWebProcess(app, program) {
  return app.waitFor(
    async () => {
      const before = new Map(webProcesses(program).map((pid) => [pid, processInfo(pid)?.ticks]));
      await sleep(1000);
      // A page that never yields runs its whole second; an idle page uses a few ticks.
      return [...before].find(([pid, ticks]) => (processInfo(pid)?.ticks ?? 0) - ticks > 40)?.[0];
    },
    { what: 'a web process busy with the preview', timeout: SLOW, interval: 0 },
  );
}

/** The chat answers: a script returns and typed text lands in the input (emptied again). */
async function assertChatResponsive(app, words) {
  assert.equal(await app.execute('return 6 * 7'), 42);
  await retype(app, '[data-testid="chat-input"]', words);
  assert.equal(await valueOf(app, '[data-testid="chat-input"]'), words);
  await app.cmd('POST', `/element/${await app.find('[data-testid="chat-input"]')}/clear`, {});
}

/** The one window titled `title`, once it is shown. */
async function waitWindow(app, env, title) {
  const [id] = await app.waitFor(
    () => {
      const ids = windowsTitled(env, title);
      return ids.length === 1 && ids;
    },
    { what: `the window "${title}"`, timeout: SLOW },
  );
  return id;
}

/** Clicks like a user who waits for the chat to stop scrolling under the pointer. */
async function clickWhenFree(app, selector) {
  for (let tries = 1; ; tries++) {
    try {
      return await app.click(selector);
    } catch (error) {
      if (tries === 20 || !/click intercepted/.test(error.message)) throw error;
      await sleep(300);
    }
  }
}

async function waitRunButton(app) {
  await waitCount(app, '[data-testid="preview-run"]', 1, 'the preview button', SLOW);
}

describe('HTML previews', () => {
  let env;

  before(async () => {
    env = await startEnvironment();
  });

  after(async () => {
    await env?.stop();
  });

  for (const { ask, title } of [
    { ask: 'Show me the html loop', title: 'Busy preview' },
    { ask: 'Show me the alert loop', title: 'Alert preview' },
  ]) {
    it(`runs "${title}" only when asked, without stalling the chat, and never again by itself`, async () => {
      const dataDir = env.newDataDir();
      let mainProcesses;
      await withApp(env, dataDir, async (app) => {
        const program = programPid(dataDir);
        await waitChatScreen(app);
        await connectAccount(app);
        await sendAndWaitForAnswer(app, ask);
        await waitRunButton(app);
        assert.match(
          await app.text('[data-testid="message"][data-role="assistant"] pre code'),
          /<script>/,
        );
        assert.equal(await count(app, 'iframe'), 0);
        assert.deepEqual(windowsTitled(env, title), []);
        mainProcesses = webProcesses(program).length;

        await clickWhenFree(app, '[data-testid="preview-run"]');
        await waitWindow(app, env, title);
        const busy = await busyWebProcess(app, program);
        await assertChatResponsive(app, 'still answering');
        assert.equal(await count(app, 'iframe'), 0);

        await clickWhenFree(app, '[data-testid="preview-stop"]');
        await app.waitFor(() => !alive(busy) && windowsTitled(env, title).length === 0, {
          what: 'the preview and its process to end',
          timeout: SLOW,
        });
        await waitRunButton(app);
      });

      await withApp(env, dataDir, async (app) => {
        const program = programPid(dataDir);
        await waitRunButton(app);
        assert.equal(await count(app, 'iframe'), 0);
        assert.deepEqual(windowsTitled(env, title), []);
        assert.equal(webProcesses(program).length, mainProcesses);
        await assertChatResponsive(app, 'after the restart');
      });
    });
  }

  it("ends a busy preview closed with its window's close button, and the page hears of it", async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      const program = programPid(app.dataDir);
      await waitChatScreen(app);
      await connectAccount(app);
      await sendAndWaitForAnswer(app, 'Once more the html loop');
      await waitRunButton(app);
      await clickWhenFree(app, '[data-testid="preview-run"]');
      const window = await waitWindow(app, env, 'Busy preview');
      const busy = await busyWebProcess(app, program);
      await pressCloseButton(env, window);
      await app.waitFor(() => !alive(busy) && windowsTitled(env, 'Busy preview').length === 0, {
        what: 'the preview and its process to end',
        timeout: SLOW,
      });
      await waitRunButton(app);
      await assertChatResponsive(app, 'the window went');
    });
  });

  it('ends a busy preview with the program', async () => {
    let busy;
    await withApp(env, env.newDataDir(), async (app) => {
      const program = programPid(app.dataDir);
      await waitChatScreen(app);
      await connectAccount(app);
      await sendAndWaitForAnswer(app, 'Leave the html loop running');
      await waitRunButton(app);
      await clickWhenFree(app, '[data-testid="preview-run"]');
      await waitWindow(app, env, 'Busy preview');
      busy = await busyWebProcess(app, program);
    });
    await new Promise((resolveWait, reject) => {
      const end = Date.now() + SLOW;
      const check = () =>
        !alive(busy)
          ? resolveWait()
          : Date.now() > end
            ? reject(new Error('the preview outlived the program'))
            : setTimeout(check, 200);
      check();
    });
    assert.deepEqual(windowsTitled(env, 'Busy preview'), []);
  });

  it('opens the web links clicked in the chat, and none from a frame or a preview', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await sendAndWaitForAnswer(app, 'Show me the html links');
      const fromChat = 'https://example.invalid/from-chat';
      await clickWhenFree(
        app,
        `[data-testid="message"][data-role="assistant"] a[href="${fromChat}"]`,
      );
      await app.waitFor(() => env.openedUrls().includes(fromChat), {
        what: 'the chat link to reach the browser',
      });

      // The page is one big link: a real click in its window.
      await waitRunButton(app);
      await clickWhenFree(app, '[data-testid="preview-run"]');
      const window = await waitWindow(app, env, 'Link preview');
      await sleep(1000); // drawn and ready for the pointer
      xdotool(env, 'mousemove', '--window', window, '200', '150', 'click', '1');

      // Frames inside the chat's own page, allowed everything a model might hope for.
      const frame = await app.executeAsync(`
        const frame = document.createElement('iframe');
        frame.setAttribute('sandbox', 'allow-scripts allow-popups allow-top-navigation-by-user-activation');
        frame.srcdoc = ['', '_blank', '_top'].map((target) =>
          '<a id="to' + target + '" target="' + target + '" href="https://example.invalid/from-frame' +
          target + '">link' + target + '</a><br>').join('');
        frame.onload = () => done(frame);
        document.body.appendChild(frame);`);
      await app.cmd('POST', '/frame', { id: frame });
      for (const target of ['', '_blank', '_top']) await app.click(`#to${target}`);
      await app.cmd('POST', '/frame/parent', {});

      await sleep(1500);
      assert.deepEqual(
        env
          .openedUrls()
          .filter((url) => url.includes('from-preview') || url.includes('from-frame')),
        [],
      );
      assert.equal(await app.execute('return location.origin'), 'kivoapi://localhost');
      assert.equal(windowsTitled(env, 'Link preview').length, 1, 'the preview left its page');
      await clickWhenFree(app, '[data-testid="preview-stop"]');
    });
  });

  it('keeps a preview on its own page whatever its script loads', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      const browserCalls = env.openedUrls().length;
      const pages = [
        `<title>Stays 1</title><script>location.href = ${JSON.stringify(env.simulatorUrl + '/')}</script>`,
        `<title>Stays 2</title><script>location.href = 'data:text/html,<title>Moved</title>'</script>`,
        `<title>Stays 3</title><script>window.open(${JSON.stringify(env.simulatorUrl + '/')})</script>`,
      ];
      const ids = [];
      for (const html of pages) {
        const opened = await app.executeAsync(
          `window.__KIVOAPI_HOST__.preview.open({ html: arguments[0] }).then(done, (e) => done(String(e)))`,
          html,
        );
        assert.equal(typeof opened, 'number', String(opened));
        ids.push(opened);
      }
      await app.waitFor(
        () => [1, 2, 3].every((n) => windowsTitled(env, `Stays ${n}`).length === 1),
        { what: 'the three previews', timeout: SLOW },
      );
      await sleep(2000); // time for any navigation to land
      for (const n of [1, 2, 3])
        assert.equal(windowsTitled(env, `Stays ${n}`).length, 1, `page ${n}`);
      assert.deepEqual(windowsTitled(env, 'Moved'), []);
      assert.equal(env.openedUrls().length, browserCalls);

      const closed = await app.executeAsync(
        `Promise.all(arguments[0].map((id) => window.__KIVOAPI_HOST__.preview.close(id))).then(done)`,
        ids,
      );
      assert.deepEqual(closed, [true, true, true]);
      assert.equal(
        await app.executeAsync(
          `window.__KIVOAPI_HOST__.preview.close(arguments[0]).then(done)`,
          ids[0],
        ),
        false,
      );
    });
  });
});
