// How long building a large office file holds the page's main thread, in the real program:
// the simulator's "big pdf" (about 40 A4 pages of text, lists, tables and code) and "big
// spreadsheet" (5,000 rows of six columns) tool calls, each run from a sent message to its
// card. A timer ticking every 5 ms in the page records the longest gap between ticks, which
// bounds the longest main-thread task; an idle stretch first gives the gap with nothing to do.
// The header's creating-file activity is watched while the file is built, and the longest
// gap while it shows is the build's own.
// Run by hand after a build:  node bench/office/office-build.mjs [rounds]
import { startEnvironment } from '../../e2e/harness.mjs';
import { connectAccount, count, waitChatScreen } from '../../e2e/page-actions.mjs';

const ROUNDS = Number(process.argv[2] ?? 3);
const CASES = [
  { label: '40-page PDF', ask: 'a big pdf please' },
  { label: '5,000-row workbook', ask: 'a big spreadsheet please' },
];

const START_TICKS = `
  const probe = { max: 0, maxBuilding: 0, gaps: [], running: true, activity: false };
  window.__officeProbe = probe;
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    const gap = now - last;
    last = now;
    probe.gaps.push(gap);
    if (gap > probe.max) probe.max = gap;
    // The activity shows from just before the tool runs until it has answered.
    const building = !!document.querySelector('[data-testid="activity"]');
    if ((building || probe.wasBuilding) && gap > probe.maxBuilding) probe.maxBuilding = gap;
    probe.wasBuilding = building;
    if (building) probe.activity = true;
    if (probe.running) setTimeout(tick, 5);
  };
  setTimeout(tick, 5);
`;

const STOP_TICKS = `
  const probe = window.__officeProbe;
  probe.running = false;
  const sorted = [...probe.gaps].sort((a, b) => b - a);
  return { max: probe.max, maxBuilding: probe.maxBuilding, top: sorted.slice(0, 5),
           over100: sorted.filter((g) => g > 100).length, activity: probe.activity };
`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function measure(app, ask) {
  const cards = await count(app, '[data-testid="office-file"]');
  await app.execute(START_TICKS);
  const started = Date.now();
  await app.type('[data-testid="chat-input"]', ask);
  await app.click('[data-testid="chat-send"]');
  await app.waitFor(async () => (await count(app, '[data-testid="office-file"]')) > cards, {
    what: 'the card of the file',
    timeout: 120000,
    interval: 50,
  });
  const elapsed = Date.now() - started;
  const result = await app.execute(STOP_TICKS);
  await app.waitFor(async () => (await count(app, '[data-testid="message"][data-streaming]')) === 0, {
    what: 'the answer to end',
    timeout: 60000,
  });
  const details = await app.execute(
    'return [...document.querySelectorAll("[data-testid=office-file-details]")].at(-1).textContent',
  );
  return { ...result, elapsed, details };
}

const env = await startEnvironment();
try {
  const app = await env.launch();
  await waitChatScreen(app);
  await connectAccount(app);

  await app.execute(START_TICKS);
  await sleep(3000);
  const idle = await app.execute(STOP_TICKS);
  console.log(`idle page: longest gap ${idle.max.toFixed(1)} ms`);

  for (const { label, ask } of CASES) {
    for (let round = 1; round <= ROUNDS; round++) {
      const r = await measure(app, ask);
      console.log(
        `${label} round ${round}: send to card ${r.elapsed} ms, longest gap ${r.max.toFixed(1)} ms, ` +
          `while building ${r.maxBuilding.toFixed(1)} ms ` +
          `(next ${r.top.slice(1).map((g) => g.toFixed(0)).join(', ')}), gaps over 100 ms: ${r.over100}, ` +
          `activity seen: ${r.activity}, card: ${r.details}`,
      );
    }
  }
  await app.close();
} finally {
  await env.stop();
}
