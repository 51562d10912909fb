// Interface costs in the real program: opening a session of 2,000 messages (click to the first
// painted frame that shows them), switching between two such sessions, and streaming a
// 20,000-character answer with code and math while that history is stored (frames dropped and
// the longest gap between frames, which bounds the longest main-thread task).
// The program runs in the compositing mode users run (not the one automation would pick), and
// opening and switching are paired, round by round, with headless Chromium on the same page
// build when chromedriver is installed. After the streamed answer the web process's private
// memory is sampled every 5 s for two minutes, beside its idle figure.
// Run by hand after a build:  node bench/ui/ui-render.mjs [rounds]
// To weigh an engine option, hand the program variables:
//   KIVO_BENCH_PROGRAM_ENV="JSC_useGenerationalGC=0" node bench/ui/ui-render.mjs 3
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { loadavg } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { ROOT, freePort, startEnvironment } from '../../e2e/harness.mjs';
import { count, sendAndWaitForAnswer } from '../../e2e/page-actions.mjs';
import { Session } from '../../e2e/webdriver.mjs';
import { privateMiB, sampleWebMemory, webProcesses } from '../process-memory.mjs';

const ROUNDS = Number(process.argv[2] ?? 5);
const CHAT_KEY = 'chat-marlo-store';
const FRAME_MS = 1000 / 60;

const SEED_CHAT = `
  const [key, count] = arguments;
  const reply = (n) => 'Answer ' + n + ' with **bold** text, a list:\\n\\n- one\\n- two\\n\\n' +
    '\`\`\`js\\nconst total = items.reduce((sum, x) => sum + x, ' + n + ');\\n\`\`\`\\n\\n' +
    'and inline math $a^2 + b^2 = c^2$ to finish.';
  const session = (id, topic) => ({
    id, topic, memoryPrompt: '', lastUpdate: Date.now(), lastSummarizeIndex: 0,
    stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
    mask: { id: id + '-mask', avatar: 'gpt-bot', name: topic, context: [], syncGlobalConfig: true,
      modelConfig: { model: 'claude-haiku-5-5', providerName: 'KivoAPI' }, lang: 'en',
      builtin: false, createdAt: Date.now(), plugin: [] },
    messages: Array.from({ length: count }, (_, m) => ({
      id: id + '-m' + m, date: new Date(Date.now() - (count - m) * 60000).toLocaleString(),
      role: m % 2 ? 'assistant' : 'user',
      content: m % 2 ? reply(m) : 'Question number ' + m + ' about something?',
    })),
  });
  const empty = session('bench-empty', 'Empty');
  empty.messages = [];
  const state = {
    sessions: [empty, session('bench-large-a', 'Large A'), session('bench-large-b', 'Large B')],
    currentSessionIndex: 0, lastInput: '', _hasHydrated: true,
  };
  const text = JSON.stringify({ state, version: 3.4 });
  localStorage.removeItem(key);
  const open = indexedDB.open('keyval-store');
  open.onsuccess = () => {
    const conn = open.result;
    const tx = conn.transaction('keyval', 'readwrite');
    tx.objectStore('keyval').put(text, key);
    tx.oncomplete = () => { conn.close(); done(text.length); };
    tx.onerror = () => done(String(tx.error));
  };`;

// Clicks the chat item at `index` and answers the time until a frame after the session's
// topic and messages show.
const OPEN_SESSION = `
  const [index, topic, minMessages] = arguments;
  const item = document.querySelectorAll('[data-testid=chat-item]')[index];
  const t0 = performance.now();
  item.click();
  const ready = () =>
    document.querySelector('[data-testid=chat-topic]')?.textContent.includes(topic) &&
    document.querySelectorAll('[data-testid=message]').length >= minMessages;
  const check = () => {
    if (ready()) requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
    else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);`;

// Each monitor is a loop of its own: a stopped loop whose next frame has not come yet must not
// go on beside the next one (it doubled the frames counted, halving the share dropped).
const START_FRAME_MONITOR = `
  const generation = (window.__benchGeneration = (window.__benchGeneration ?? 0) + 1);
  window.__benchFrames = [];
  const tick = (t) => {
    if (window.__benchGeneration !== generation) return;
    window.__benchFrames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return true;`;

const STOP_FRAME_MONITOR = `
  window.__benchGeneration = (window.__benchGeneration ?? 0) + 1;
  return window.__benchFrames;`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const spread = (xs, digits = 0) =>
  `min ${Math.min(...xs).toFixed(digits)} / median ${median(xs).toFixed(digits)} / max ${Math.max(...xs).toFixed(digits)}`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const load = () => loadavg().map((x) => x.toFixed(2)).join(' ');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2' };
function serveDist() {
  const dist = join(ROOT, 'build', 'web-dist');
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) file = join(dist, 'index.html');
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/** Headless Chromium on the same page build, seeded with the same chats; null without it. */
async function startChromium() {
  if (!existsSync('/usr/bin/chromedriver')) return null;
  const server = await serveDist();
  const port = await freePort();
  const driver = spawn('/usr/bin/chromedriver', [`--port=${port}`], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; i++) {
    try {
      if ((await fetch(`${url}/status`)).ok) break;
    } catch {
      // starting
    }
    await sleep(25);
  }
  const session = await Session.create(url, {
    browserName: 'chrome',
    'goog:chromeOptions': {
      binary: '/usr/bin/chromium',
      args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1280,800'],
    },
  });
  await session.cmd('POST', '/timeouts', { script: 600000 });
  const page = `http://127.0.0.1:${server.address().port}/`;
  await session.cmd('POST', '/url', { url: page });
  await sleep(1500);
  await session.executeAsync(SEED_CHAT, CHAT_KEY, 2000);
  await session.cmd('POST', '/url', { url: page });
  await session.waitFor(async () => (await count(session, '[data-testid="chat-item"]')) === 3, {
    timeout: 30000,
    what: 'the seeded sessions in Chromium',
  });
  return {
    session,
    async stop() {
      await session.close().catch(() => {});
      driver.kill('SIGTERM');
      server.close();
    },
  };
}

/** KIVO_BENCH_PROGRAM_ENV="NAME=value,…": variables for the program, to weigh an engine option. */
function extraProgramEnv() {
  const spec = process.env.KIVO_BENCH_PROGRAM_ENV ?? '';
  return Object.fromEntries(
    spec
      .split(',')
      .filter(Boolean)
      .map((pair) => [pair.slice(0, pair.indexOf('=')), pair.slice(pair.indexOf('=') + 1)]),
  );
}

async function main() {
  // The compositing mode of a user's start, which automation would otherwise change.
  const env = await startEnvironment({
    env: { KIVOAPI_USER_COMPOSITING: '1', ...extraProgramEnv() },
  });
  try {
    const dataDir = env.newDataDir();
    let app = await env.launch(dataDir);
    await app.waitFor(async () => (await count(app, '[data-testid="chat-screen"]')) === 1, {
      timeout: 20000,
    });
    await app.click('[data-testid="account-connect"]');
    await app.waitFor(async () => (await count(app, '[data-testid="account-badge"]')) === 1, {
      timeout: 30000,
    });
    await new Promise((r) => setTimeout(r, 1500));
    const bytes = await app.executeAsync(SEED_CHAT, CHAT_KEY, 2000);
    await app.close();

    app = await env.launch(dataDir);
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === 3, {
      timeout: 30000,
      what: 'the three seeded sessions',
    });

    const chromium = await startChromium().catch((error) => {
      console.log(`Chromium not paired: ${error.message}`);
      return null;
    });
    const runs = { app: { opens: [], switches: [] }, chromium: { opens: [], switches: [] } };
    const round = async (browser, into) => {
      await browser.executeAsync(OPEN_SESSION, 0, 'Empty', 0);
      into.opens.push(await browser.executeAsync(OPEN_SESSION, 1, 'Large A', 1));
      into.switches.push(await browser.executeAsync(OPEN_SESSION, 2, 'Large B', 1));
      into.switches.push(await browser.executeAsync(OPEN_SESSION, 1, 'Large A', 1));
    };
    const loads = [];
    for (let r = 0; r < ROUNDS; r++) {
      loads.push(loadavg()[0]);
      await round(app, runs.app);
      if (chromium) await round(chromium.session, runs.chromium);
    }
    await chromium?.stop();
    const opens = runs.app.opens;
    const switches = runs.app.switches;

    await app.executeAsync(OPEN_SESSION, 0, 'Empty', 0);
    await sleep(5000);
    const idleMemory = privateMiB(webProcesses(dataDir));
    await app.execute(START_FRAME_MONITOR);
    await new Promise((r) => setTimeout(r, 2000));
    const idleFrames = (await app.execute(STOP_FRAME_MONITOR)).length;
    await app.execute(START_FRAME_MONITOR);
    const started = Date.now();
    await sendAndWaitForAnswer(app, 'long markdown please', 180000);
    const frames = await app.execute(STOP_FRAME_MONITOR);
    const streamMs = Date.now() - started;
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    const longest = gaps.indexOf(Math.max(...gaps));
    const longestAt = ((frames[longest] - frames[0]) / 1000).toFixed(1);
    const dropped = gaps.reduce((sum, gap) => sum + Math.max(0, Math.round(gap / FRAME_MS) - 1), 0);
    // A long answer keeps only the blocks near the view drawn: its blocks are counted, drawn and
    // in all.
    const answer = await app.execute(
      `const blocks = [...document.querySelectorAll("[data-testid=message][data-role=assistant] .md-block")];
       return { blocks: blocks.length, drawn: blocks.filter((b) => b.childElementCount > 0).length };`,
    );
    console.log(`idle: ${idleFrames} frames in 2 s`);
    console.log(`stored history: ${(bytes / 1e6).toFixed(1)} MB (2 sessions × 2,000 messages)`);
    console.log(`load during the rounds (1-minute average): ${spread(loads, 2)}`);
    console.log(`open a 2,000-message session, ms: ${spread(opens)} (${opens.map((x) => x.toFixed(0)).join(', ')})`);
    console.log(`switch between two large sessions, ms: ${spread(switches)} (${switches.map((x) => x.toFixed(0)).join(', ')})`);
    if (runs.chromium.opens.length > 0) {
      const ratio = (a, b) => a.map((x, i) => x / b[i]);
      console.log(`  Chromium open, ms: ${spread(runs.chromium.opens)}; switch: ${spread(runs.chromium.switches)}`);
      console.log(`  ratio program / Chromium, round by round: open ${spread(ratio(opens, runs.chromium.opens), 2)}, switch ${spread(ratio(switches, runs.chromium.switches), 2)}`);
    }
    console.log(
      `stream an answer of ${answer.blocks} blocks (${answer.drawn} drawn at the end) in ${(streamMs / 1000).toFixed(1)} s: ${frames.length} frames, ` +
        `${dropped} dropped (${((100 * dropped) / (frames.length + dropped)).toFixed(1)} %), ` +
        `longest gap ${Math.max(...gaps).toFixed(0)} ms (at ${longestAt} s), 99th percentile gap ${[...gaps].sort((a, b) => a - b)[Math.floor(gaps.length * 0.99)].toFixed(0)} ms`,
    );
    // Memory that should come back: the web process after the answer, every 5 s for 2 min.
    const samples = await sampleWebMemory(dataDir, 120);
    console.log(`web process private memory, MiB: idle ${idleMemory.toFixed(0)}; after the answer: ${samples}`);
    // Giving memory back drops compiled code too: the first open and switch after it pay for that.
    const later = { opens: [], switches: [] };
    await round(app, later);
    console.log(`after the answer and the memory it gave back: open ${later.opens[0].toFixed(0)} ms, switch ${later.switches.map((x) => x.toFixed(0)).join(', ')} ms`);
    console.log(`load at the end: ${load()}`);
    await app.close();
  } finally {
    await env.stop();
  }
}

await main();
