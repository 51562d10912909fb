// Interface costs in the real program: opening a session of 2,000 messages (click to the first
// painted frame that shows them), switching between two such sessions, and streaming a
// 20,000-character answer with code and math while that history is stored (frames dropped and
// the longest gap between frames, which bounds the longest main-thread task).
// Run by hand after a build:  node bench/ui/ui-render.mjs [rounds]
import { startEnvironment } from '../../e2e/harness.mjs';
import { count } from '../../e2e/page-actions.mjs';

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

const START_FRAME_MONITOR = `
  window.__benchFrames = [];
  const tick = (t) => { window.__benchFrames.push(t); if (!window.__benchStop) requestAnimationFrame(tick); };
  window.__benchStop = false;
  requestAnimationFrame(tick);
  return true;`;

const STOP_FRAME_MONITOR = `
  window.__benchStop = true;
  return window.__benchFrames;`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  const env = await startEnvironment();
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

    const opens = [];
    const switches = [];
    for (let round = 0; round < ROUNDS; round++) {
      await app.executeAsync(OPEN_SESSION, 0, 'Empty', 0);
      opens.push(await app.executeAsync(OPEN_SESSION, 1, 'Large A', 1));
      switches.push(await app.executeAsync(OPEN_SESSION, 2, 'Large B', 1));
      switches.push(await app.executeAsync(OPEN_SESSION, 1, 'Large A', 1));
    }

    await app.executeAsync(OPEN_SESSION, 0, 'Empty', 0);
    await app.execute(START_FRAME_MONITOR);
    await new Promise((r) => setTimeout(r, 2000));
    const idleFrames = (await app.execute(STOP_FRAME_MONITOR)).length;
    await app.execute(START_FRAME_MONITOR);
    const started = Date.now();
    await app.type('[data-testid="chat-input"]', 'long markdown please');
    await app.click('[data-testid="chat-send"]');
    await app.waitFor(
      async () =>
        (await count(app, '[data-testid="message"][data-role="assistant"]')) === 1 &&
        (await count(app, '[data-testid="message"][data-streaming]')) === 0,
      { what: 'the answer to finish', timeout: 180000, interval: 250 },
    );
    const frames = await app.execute(STOP_FRAME_MONITOR);
    const streamMs = Date.now() - started;
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    const longest = gaps.indexOf(Math.max(...gaps));
    const longestAt = ((frames[longest] - frames[0]) / 1000).toFixed(1);
    const dropped = gaps.reduce((sum, gap) => sum + Math.max(0, Math.round(gap / FRAME_MS) - 1), 0);
    const answerChars = await app.execute(
      'return document.querySelector("[data-testid=message][data-role=assistant] .markdown-body")?.textContent.length ?? 0',
    );

    console.log(`idle: ${idleFrames} frames in 2 s`);
    console.log(`stored history: ${(bytes / 1e6).toFixed(1)} MB (2 sessions × 2,000 messages)`);
    console.log(`open a 2,000-message session: median ${median(opens).toFixed(0)} ms (${opens.map((x) => x.toFixed(0)).join(', ')})`);
    console.log(`switch between two large sessions: median ${median(switches).toFixed(0)} ms (${switches.map((x) => x.toFixed(0)).join(', ')})`);
    console.log(
      `stream ${answerChars} rendered characters in ${(streamMs / 1000).toFixed(1)} s: ${frames.length} frames, ` +
        `${dropped} dropped (${((100 * dropped) / (frames.length + dropped)).toFixed(1)} %), ` +
        `longest gap ${Math.max(...gaps).toFixed(0)} ms (at ${longestAt} s), 99th percentile gap ${[...gaps].sort((a, b) => a - b)[Math.floor(gaps.length * 0.99)].toFixed(0)} ms`,
    );
    await app.close();
  } finally {
    await env.stop();
  }
}

await main();
