// Cold start (exec → first contentful paint, through each browser's WebDriver)
// and idle memory (PSS summed over every process; the program started as users
// start it) of KivoAPI Chat, side by side with headless Chromium loading the
// same page build from a loopback server, in interleaved rounds; the ratios are taken round by
// round. The program's start is measured in the compositing mode users run. Run by hand:
//   xvfb-run -a node bench/startup/startup.mjs [rounds]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { loadavg, tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { APP, ROOT, freePort } from '../../e2e/harness.mjs';
import { Session } from '../../e2e/webdriver.mjs';

const rounds = Number(process.argv[2] ?? 5);
const dist = join(ROOT, 'build', 'web-dist');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png' };
function serveDist() {
  const server = createServer((req, res) => {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) file = join(dist, 'index.html');
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function descendants(rootPid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // the process ended meanwhile
    }
  }
  const out = [];
  const walk = (pid) => (children.get(pid) ?? []).forEach((c) => { out.push(c); walk(c); });
  walk(rootPid);
  return out;
}

function pssMiB(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch {
      // gone
    }
  }
  return kb / 1024;
}

async function startDriver(command, args, env = {}) {
  const port = await freePort();
  const child = spawn(command, [`--port=${port}`, ...args], {
    env: { ...process.env, ...env },
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; i++) {
    try {
      if ((await fetch(`${url}/status`)).ok) return { child, url };
    } catch {
      // starting
    }
    await sleep(25);
  }
  throw new Error(`${command} did not start`);
}

const paintScript = `
  const e = performance.getEntriesByName('first-contentful-paint')[0] || performance.getEntriesByName('first-paint')[0];
  return e ? performance.timeOrigin + e.startTime : null;`;

// The program as users run it (no automation, which changes its rendering
// mode): started directly, left idle, then measured.
async function idleAppMemory() {
  const dataDir = mkdtempSync(join(tmpdir(), 'kivo-bench-idle-'));
  const child = spawn(APP, ['--data-dir', dataDir], { stdio: 'ignore' });
  await sleep(6000);
  const memory = pssMiB([child.pid, ...descendants(child.pid)]);
  child.kill('SIGTERM');
  await new Promise((r) => child.once('exit', r));
  rmSync(dataDir, { recursive: true, force: true });
  return memory;
}

async function measure(driver, capabilities) {
  const t0 = performance.timeOrigin + performance.now();
  const session = await Session.create(driver.url, capabilities);
  const paint = await session.waitFor(() => session.execute(paintScript), { timeout: 30000, interval: 20, what: 'first paint' });
  await sleep(3000);
  const memory = pssMiB(descendants(driver.child.pid));
  await session.close();
  await sleep(500);
  return { start: paint - t0, memory };
}

const server = await serveDist();
const pageUrl = `http://127.0.0.1:${server.address().port}/`;
// Automation would otherwise pick a compositing mode users never run.
const webkit = await startDriver('WebKitWebDriver', [], { KIVOAPI_USER_COMPOSITING: '1' });
const chrome = await startDriver('chromedriver', []);
const results = { app: [], chromium: [] };
const loads = [];
for (let i = 0; i < rounds; i++) {
  loads.push(loadavg()[0]);
  const dataDir = mkdtempSync(join(tmpdir(), 'kivo-bench-'));
  const started = await measure(webkit, { 'webkitgtk:browserOptions': { binary: APP, args: ['--automation', '--data-dir', dataDir] } });
  results.app.push({ start: started.start, memory: await idleAppMemory() });
  const profile = mkdtempSync(join(tmpdir(), 'kivo-bench-chromium-'));
  results.chromium.push(await measure(chrome, {
    browserName: 'chrome',
    'goog:chromeOptions': {
      binary: '/usr/bin/chromium',
      args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--window-size=960,600', `--user-data-dir=${profile}`, pageUrl],
    },
  }));
  rmSync(dataDir, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
}
webkit.child.kill();
chrome.child.kill();
server.close();

const spread = (xs, digits = 0) =>
  `min ${Math.min(...xs).toFixed(digits)} / median ${median(xs).toFixed(digits)} / max ${Math.max(...xs).toFixed(digits)}`;
const row = (name, xs) =>
  `${name.padEnd(10)} start ms ${spread(xs.map((x) => x.start))};  idle PSS MiB ${spread(xs.map((x) => x.memory))}`;
console.log(`rounds: ${rounds}; load (1-minute average) ${spread(loads, 2)}`);
console.log(row('app', results.app));
console.log(row('chromium', results.chromium));
const ratios = (k) => results.app.map((x, i) => x[k] / results.chromium[i][k]);
console.log(`ratio app/chromium, round by round: start ${spread(ratios('start'), 2)}; memory ${spread(ratios('memory'), 2)}`);
