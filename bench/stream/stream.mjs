// stream_fetch against the web view's own fetch, side by side in one run of the
// real program:
//  (a) latency: a loopback server paces 5,000 small server-sent events at 200 per
//      second, each carrying its send time; the page notes when each arrives;
//  (b) throughput: a 10 MB body written in 4 KiB pieces, read whole;
//  (d) the web process's private memory at rest and, after 50 MB more through stream_fetch,
//      every 5 s for a minute;
//  (c) last: one chunk event's cost in the page alone, as delivered and as a script.
// The program runs in the compositing mode users run.
// Both with the byte arrays of the command's contract and with the Base64 chunks the page's own
// transport asks for. Run by hand (the program must be built):
//   xvfb-run -a node bench/stream/stream.mjs [events] [rounds]
// KIVO_APP names another build of the program.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { APP, freePort } from '../../e2e/harness.mjs';
import { Session } from '../../e2e/webdriver.mjs';
import { privateMiB, sampleWebMemory, webProcesses } from '../process-memory.mjs';

const events = Number(process.argv[2] ?? 5000);
const rounds = Number(process.argv[3] ?? 3);
const BLOB_BYTES = 10 * 1024 * 1024;
const PIECE = 4096;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TRANSPORTS = ['host', 'host64', 'fetch'];
const LABEL = { host: 'stream_fetch (byte arrays)', host64: 'stream_fetch (Base64)    ', fetch: 'page fetch               ' };
const spread = (xs) =>
  `min ${Math.min(...xs).toFixed(2)} / median ${quantile(xs, 0.5).toFixed(2)} / max ${Math.max(...xs).toFixed(2)}`;
const now = () => performance.timeOrigin + performance.now();

function quantile(xs, q) {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function startServer() {
  const piece = Buffer.alloc(PIECE, 'x');
  const server = createServer(async (req, res) => {
    const cors = {
      'Access-Control-Allow-Origin': '*',
      'Cache-Control': 'no-store',
    };
    const url = new URL(req.url, 'http://x');
    if (url.pathname === '/sse') {
      res.writeHead(200, { ...cors, 'Content-Type': 'text/event-stream' });
      res.flushHeaders();
      const count = Number(url.searchParams.get('n'));
      const start = now();
      for (let i = 0; i < count; i++) {
        // Paced against the start, so timer drift does not slow the rate.
        const due = start + i * 5;
        const wait = due - now();
        if (wait > 1) await sleep(wait - 1);
        while (now() < due) {
          // spin the last millisecond
        }
        res.write(`data: ${now().toFixed(3)}\n\n`);
      }
      res.end();
    } else if (url.pathname === '/blob') {
      res.writeHead(200, {
        ...cors,
        'Content-Type': 'application/octet-stream',
      });
      for (let sent = 0; sent < BLOB_BYTES; sent += PIECE) {
        if (!res.write(piece)) await new Promise((r) => res.once('drain', r));
      }
      res.end();
    } else {
      res.writeHead(404, cors).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function startDriver() {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    // Automation would otherwise pick a compositing mode users never run.
    env: { ...process.env, KIVOAPI_USER_COMPOSITING: '1' },
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(`${url}/status`)).ok) return { child, url };
    } catch {
      // not up yet
    }
    await sleep(50);
  }
  throw new Error('WebKitWebDriver did not start');
}

// Page-side readers. Each answers {latencies} or {ms, bytes}. The SSE parser is
// the same for both paths so that only the transport differs.
const PAGE_HELPERS = `
  const stamp = () => performance.timeOrigin + performance.now();
  function sseCollector() {
    let text = '';
    const latencies = [];
    const decoder = new TextDecoder();
    return {
      push(bytes) {
        const arrived = stamp();
        text += decoder.decode(bytes, { stream: true });
        let end;
        while ((end = text.indexOf('\\n\\n')) >= 0) {
          const line = text.slice(0, end);
          text = text.slice(end + 2);
          if (line.startsWith('data: ')) latencies.push(arrived - Number(line.slice(6)));
        }
      },
      latencies,
    };
  }
  // The page's own transport asks for Base64 chunks, which the engine decodes natively.
  function viaHost64(url, onChunk) {
    return viaHost(url, onChunk, 'base64');
  }
  function viaHost(url, onChunk, encoding) {
    const host = window.__KIVOAPI_HOST__;
    return new Promise((resolve, reject) => {
      let id = null;
      const early = [];
      let unlisten = () => {};
      const handle = (payload) => {
        if ('chunk_base64' in payload) onChunk(Uint8Array.fromBase64(payload.chunk_base64));
        else if ('chunk' in payload) onChunk(payload.chunk);
        else if (payload.status === 0) { unlisten(); resolve(); }
      };
      host.listen('stream-response', ({ payload }) => {
        if (id === null) early.push(payload);
        else if (payload.request_id === id) handle(payload);
      }).then((stop) => {
        unlisten = stop;
        const args = { method: 'GET', url, headers: {}, body: [] };
        if (encoding) args.chunk_encoding = encoding;
        return host.invoke('stream_fetch', args);
      }).then((answer) => {
        id = answer.request_id;
        for (const payload of early.splice(0)) if (payload.request_id === id) handle(payload);
      }, reject);
    });
  }
  async function viaFetch(url, onChunk) {
    const reader = (await fetch(url)).body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      onChunk(value);
    }
  }
`;

async function latency(app, transport, url) {
  return app.executeAsync(
    `${PAGE_HELPERS}
     const collector = sseCollector();
     const onChunk = (chunk) => collector.push(chunk instanceof Uint8Array ? chunk : new Uint8Array(chunk));
     ({ host: viaHost, host64: viaHost64, fetch: viaFetch })[arguments[0]](arguments[1], onChunk)
       .then(() => done({ latencies: collector.latencies }), (e) => done({ error: String(e) }));`,
    transport,
    url,
  );
}

async function throughput(app, transport, url) {
  return app.executeAsync(
    `${PAGE_HELPERS}
     let bytes = 0;
     let pieces = 0;
     const started = performance.now();
     ({ host: viaHost, host64: viaHost64, fetch: viaFetch })[arguments[0]](arguments[1], (chunk) => {
       bytes += chunk.length;
       pieces += 1;
     }).then(() => done({ ms: performance.now() - started, bytes, pieces }),
             (e) => done({ error: String(e) }));`,
    transport,
    url,
  );
}

const server = await startServer();
const base = `http://127.0.0.1:${server.address().port}`;
const driver = await startDriver();
const dataDir = mkdtempSync(join(tmpdir(), 'kivo-bench-stream-'));
let app;
try {
  app = await Session.create(driver.url, {
    'webkitgtk:browserOptions': {
      binary: process.env.KIVO_APP ?? APP,
      args: ['--automation', '--data-dir', dataDir],
    },
  });
  await app.cmd('POST', '/timeouts', { script: 600000 });
  await app.waitFor(async () => (await app.execute('return !!window.__KIVOAPI_HOST__')) === true, {
    what: 'the page',
    timeout: 20000,
  });

  await sleep(5000);
  const restingMemory = privateMiB(webProcesses(dataDir));

  console.log(`(a) ${events} events at 200/s: latency from send to the page, ms`);
  console.log('    (the web process and node estimate the epoch apart by a fraction of a ms:');
  console.log('     compare the two rows, which share that offset)');
  const medians = {};
  for (const transport of TRANSPORTS) {
    const result = await latency(app, transport, `${base}/sse?n=${events}`);
    if (result.error) throw new Error(`${transport}: ${result.error}`);
    const l = result.latencies;
    console.log(
      `  ${LABEL[transport]}: n=${l.length} ` +
        `median ${quantile(l, 0.5).toFixed(3)}  p99 ${quantile(l, 0.99).toFixed(3)}  ` +
        `max ${Math.max(...l).toFixed(3)}`,
    );
    medians[transport] = { p50: quantile(l, 0.5), p99: quantile(l, 0.99) };
  }
  for (const transport of ['host', 'host64']) {
    console.log(
      `  added by ${LABEL[transport].trim()} over page fetch: ` +
        `p50 ${(medians[transport].p50 - medians.fetch.p50).toFixed(3)}, ` +
        `p99 ${(medians[transport].p99 - medians.fetch.p99).toFixed(3)}`,
    );
  }

  console.log(
    `(b) ${BLOB_BYTES / 1048576} MB in ${PIECE / 1024} KiB pieces, ${rounds} rounds each`,
  );
  // Interleaved rounds: each round reads the body once through every transport, so a busy
  // machine slows the members of a pair alike; the ratios are taken within each round.
  const rates = { host: [], host64: [], fetch: [] };
  const pieces = { host: [], host64: [], fetch: [] };
  for (let round = 0; round < rounds; round++) {
    for (const transport of TRANSPORTS) {
      const result = await throughput(app, transport, `${base}/blob`);
      if (result.error || result.bytes !== BLOB_BYTES)
        throw new Error(`${transport}: ${result.error ?? `${result.bytes} bytes`}`);
      rates[transport].push(BLOB_BYTES / 1048576 / (result.ms / 1000));
      pieces[transport].push(result.pieces);
    }
  }
  for (const transport of TRANSPORTS) {
    console.log(
      `  ${LABEL[transport]}: MB/s ${spread(rates[transport])}  ` +
        `(${quantile(pieces[transport], 0.5)} pieces)`,
    );
  }
  for (const transport of ['host', 'host64']) {
    const ratios = rates[transport].map((rate, i) => rate / rates.fetch[i]);
    console.log(`  ratio ${LABEL[transport].trim()} / page fetch: ${spread(ratios)}`);
  }

  const bulkRounds = 5;
  for (let round = 0; round < bulkRounds; round++) {
    const result = await throughput(app, 'host64', `${base}/blob`);
    if (result.error) throw new Error(`host64: ${result.error}`);
  }
  console.log(
    `(d) web process private memory, MiB: at rest ${restingMemory.toFixed(0)}; after ` +
      `${(bulkRounds * BLOB_BYTES) / 1048576} MB more through stream_fetch: ` +
      (await sampleWebMemory(dataDir, 60)),
  );
  // What one chunk event costs the web process alone, in the page without any host: as the
  // host delivers it (JSON text for the page's event function) and as a script of its own.
  // The event is one nobody listens to, so that only the delivery is counted. It runs last:
  // its 4,000 payloads held at once leave the web process about 100 MiB larger.
  const pageCost = await app.executeAsync(`
    const bytes = Array.from({ length: 3277 }, (_, i) => (i * 131) % 256);
    const chunk = JSON.stringify(bytes);
    const rounds = 2000;
    // Distinct texts, so no script is served from a cache.
    const payload = (i) => '{"request_id":' + (1e6 + i) + ',"chunk":' + chunk + '}';
    const batches = Array.from({ length: rounds }, (_, i) => '[["bench-event",' + payload(i) + ']]');
    let started = performance.now();
    for (const batch of batches) window.__KIVOAPI_EVENTS__(batch);
    const jsonUs = ((performance.now() - started) * 1000) / rounds;
    window.__benchEvent = () => {};
    const scripts = Array.from({ length: rounds }, (_, i) =>
      'window.__benchEvent("bench-event",' + payload(rounds + i) + ')');
    started = performance.now();
    for (const script of scripts) (0, eval)(script);
    const scriptUs = ((performance.now() - started) * 1000) / rounds;
    done({ jsonUs, scriptUs, bytes: batches[0].length });`);
  console.log(
    `(c) one 3.2 KiB chunk event in the page alone (${pageCost.bytes} bytes): as the host ` +
      `delivers it, JSON text ${pageCost.jsonUs.toFixed(0)} µs; as a script of its own ` +
      `${pageCost.scriptUs.toFixed(0)} µs`,
  );
} finally {
  await app?.close().catch(() => {});
  driver.child.kill('SIGTERM');
  server.close();
  rmSync(dataDir, { recursive: true, force: true });
}
