// End-to-end harness: Xvfb, the service simulator, WebKitWebDriver and the real
// program with a fresh data folder. Tests act through WebDriver like a user.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session } from './webdriver.mjs';
import { pressCloseButton, xdotool } from './x11.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const APP = join(ROOT, 'build', 'kivoapi-chat');
export const SIM = join(ROOT, 'build', 'kivoapi-sim');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

function stopProcess(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => {
      clearTimeout(timer);
      done();
    });
    child.kill('SIGTERM');
  });
}

/** Reads the first line a child prints on stdout (fd `fd`). */
function firstLine(child, stream, what, timeout = 15000) {
  return new Promise((resolveLine, reject) => {
    let buffer = '';
    const timer = setTimeout(() => reject(new Error(`${what} printed nothing`)), timeout);
    stream.on('data', (data) => {
      buffer += data.toString();
      const newline = buffer.indexOf('\n');
      if (newline >= 0) {
        clearTimeout(timer);
        resolveLine(buffer.slice(0, newline).trim());
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code}`));
    });
  });
}

async function startXvfb() {
  const child = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
    {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    },
  );
  const display = await firstLine(child, child.stdio[3], 'Xvfb');
  return { child, display: `:${display}` };
}

async function startSimulator(extraArgs) {
  const child = spawn(SIM, ['--port', '0', '--dev-token', 'e2e-dev-token', ...extraArgs], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await firstLine(child, child.stdout, 'the simulator');
  child.stdout.resume();
  return { child, url };
}

async function startDriver(env) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    env,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return { child, url };
    } catch {
      // not listening yet
    }
    await sleep(50);
  }
  throw new Error('WebKitWebDriver did not start');
}

/** The running processes whose parent is `parentPid`, each with its command line. */
export function childProcesses(parentPid) {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[1]) !== parentPid || fields[0] === 'Z') continue;
      const args = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      children.push({ pid: Number(entry), args });
    } catch {
      // gone meanwhile
    }
  }
  return children;
}

/** The web processes the program `pid` started: its page's, and a preview's if one is open. */
export function webProcessesOf(pid) {
  return childProcesses(pid)
    .filter(({ args }) => args[0].endsWith('WebKitWebProcess'))
    .map((child) => child.pid);
}

/** Private (clean and dirty) memory of the processes `pids`, in MiB. */
export function privateMiB(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      for (const m of rollup.matchAll(/^Private_(?:Clean|Dirty):\s+(\d+) kB/gm)) kb += Number(m[1]);
    } catch {
      // gone
    }
  }
  return kb / 1024;
}

/** Pids of the running programs the driver started on `dataDir`. */
function programsOn(driverPid, dataDir) {
  return childProcesses(driverPid)
    .filter(({ args }) => {
      const at = args.indexOf('--data-dir');
      return at >= 0 && args[at + 1] === dataDir;
    })
    .map(({ pid }) => pid);
}

/** The program built with every provider on offer (`ninja kivoapi-chat-all-providers`). */
export const APP_ALL_PROVIDERS = join(ROOT, 'build', 'kivoapi-chat-all-providers');

/**
 * Starts Xvfb, the simulator (when built) and the driver. `env` adds variables
 * for the program; `app` is the program to drive. Call `stop()` in an `after` hook.
 */
export async function startEnvironment({ env = {}, simulatorArgs = [], app = APP } = {}) {
  if (!existsSync(app)) throw new Error(`${app} is not built; run ./test.sh`);
  const scratch = mkdtempSync(join(tmpdir(), 'kivo-e2e-'));
  const browserLog = join(scratch, 'browser.log');
  const xvfb = await startXvfb();
  const sim = existsSync(SIM) ? await startSimulator(simulatorArgs) : null;
  const programEnv = {
    ...process.env,
    DISPLAY: xvfb.display,
    BROWSER: join(ROOT, 'e2e', 'fake-browser.sh'),
    KIVO_E2E_BROWSER_LOG: browserLog,
    ...(sim ? { KIVOAPI_SERVICE_ORIGIN: sim.url, KIVO_E2E_SIM_ORIGIN: sim.url } : {}),
    ...env,
  };
  delete programEnv.WAYLAND_DISPLAY;
  const driver = await startDriver(programEnv);
  const sessions = new Set();

  const environment = {
    simulatorUrl: sim?.url ?? null,
    devToken: 'e2e-dev-token',
    display: xvfb.display,
    scratch,

    /** A new, empty data folder. */
    newDataDir() {
      return mkdtempSync(join(scratch, 'data-'));
    },

    /** Stops the simulator, as when the service goes down; the program keeps its address. */
    async stopSimulator() {
      await stopProcess(sim?.child);
    },

    /** URLs the program asked the browser to open so far. */
    openedUrls() {
      return existsSync(browserLog)
        ? readFileSync(browserLog, 'utf8').split('\n').filter(Boolean)
        : [];
    },

    /** Starts the program on `dataDir` and waits until its page is ready. */
    async launch(dataDir = environment.newDataDir()) {
      const session = await Session.create(driver.url, {
        'webkitgtk:browserOptions': { binary: app, args: ['--automation', '--data-dir', dataDir] },
      });
      sessions.add(session);
      session.dataDir = dataDir;
      await session.waitFor(
        async () =>
          (await session.execute(
            'return document.readyState === "complete" && !!window.__KIVOAPI_HOST__ && !!document.querySelector("#root > *")',
          )) === true,
        { what: 'the page to load', timeout: 20000 },
      );
      /** The web processes of the program on this session. */
      session.webProcesses = () => programsOn(driver.child.pid, dataDir).flatMap(webProcessesOf);
      const close = session.close.bind(session);
      session.close = async () => {
        sessions.delete(session);
        await close();
        // The program writes its window state while closing; give it a moment.
        await sleep(300);
      };
      /**
       * Closes the window as a user does, with its close button, and waits for the program to
       * end by itself. Ending the WebDriver session instead kills the program right after the
       * view is asked to close, so the page may not get to store what it holds back.
       */
      session.closeWindow = async ({ timeout = 15000 } = {}) => {
        const [pid] = programsOn(driver.child.pid, dataDir);
        assert.ok(pid, `no program runs on ${dataDir}`);
        const windows = xdotool(environment, 'search', '--onlyvisible', '--pid', String(pid));
        const main = windows
          .split('\n')
          .find((id) => id && xdotool(environment, 'getwindowname', id).endsWith('KivoAPI Chat'));
        assert.ok(main, 'the program shows no main window');
        await pressCloseButton(environment, main);
        const end = Date.now() + timeout;
        while (programsOn(driver.child.pid, dataDir).includes(pid)) {
          assert.ok(Date.now() < end, 'the program did not end after its window was closed');
          await sleep(100);
        }
        sessions.delete(session);
        await close();
      };
      return session;
    },

    async stop() {
      for (const session of [...sessions]) await session.close();
      await stopProcess(driver.child);
      await stopProcess(sim?.child);
      await stopProcess(xvfb.child);
      rmSync(scratch, { recursive: true, force: true });
    },
  };
  return environment;
}

// The chat store keeps each session as a record of its own ("<key>:session:<id>") and lists
// their ids in its envelope; tests read the envelope whole, as the page puts it together.
export const JOIN_SESSION_RECORDS = `
  function joinSessionRecords(objects, key, text, then) {
    let envelope;
    try { envelope = typeof text === 'string' ? JSON.parse(text) : null; } catch { envelope = null; }
    const ids = envelope && envelope.state && envelope.state.sessionIds;
    if (!Array.isArray(ids)) return then(text);
    const sessions = new Array(ids.length);
    let left = ids.length;
    const finish = () => {
      const state = Object.assign({}, envelope.state, { sessions: sessions.filter(Boolean) });
      delete state.sessionIds;
      then(JSON.stringify(Object.assign({}, envelope, { state })));
    };
    if (left === 0) return finish();
    ids.forEach((id, index) => {
      const get = objects.get(key + ':session:' + id);
      get.onsuccess = () => {
        sessions[index] = typeof get.result === 'string' ? JSON.parse(get.result) : null;
        if (--left === 0) finish();
      };
      get.onerror = () => { if (--left === 0) finish(); };
    });
  }`;

/**
 * One value of an IndexedDB object store inside the page: {value} (null when absent) or {error}.
 * A store kept as records is given back whole, as the page reads it.
 */
export function readIndexedDb(app, db, store, key) {
  return app.executeAsync(
    `const [db, store, key] = arguments;
  ${JOIN_SESSION_RECORDS}
  const open = indexedDB.open(db);
  open.onerror = () => done({ error: String(open.error) });
  open.onsuccess = () => {
    const conn = open.result;
    if (!conn.objectStoreNames.contains(store)) { conn.close(); return done({ value: null }); }
    const objects = conn.transaction(store, 'readonly').objectStore(store);
    const get = objects.get(key);
    get.onsuccess = () =>
      joinSessionRecords(objects, key, get.result ?? null, (value) => {
        conn.close();
        done({ value });
      });
    get.onerror = () => { conn.close(); done({ error: String(get.error) }); };
  };`,
    db,
    store,
    key,
  );
}

// The chat store's data removed from both of its copies, as when the web storage lost it; run
// with `app.executeAsync(DELETE_CHAT, key)`.
export const DELETE_CHAT = `
  const [key] = arguments;
  localStorage.removeItem(key);
  const open = indexedDB.open('keyval-store');
  open.onsuccess = () => {
    const conn = open.result;
    const tx = conn.transaction('keyval', 'readwrite');
    tx.objectStore('keyval').delete(key);
    tx.oncomplete = () => { conn.close(); done(true); };
    tx.onerror = () => done(String(tx.error));
  };`;
