// The desktop host as a user and the page see it: window, embedded page,
// bridge, its refusals, storage and window placement across restarts.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { PNG } from 'pngjs';
import { startEnvironment } from './harness.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function distinctColours(pngBytes) {
  const png = PNG.sync.read(pngBytes);
  const colours = new Set();
  for (let i = 0; i < png.data.length; i += 4 * 97) colours.add(png.data.readUInt32BE(i));
  return colours.size;
}

describe('desktop host', () => {
  let env;
  let app;

  before(async () => {
    env = await startEnvironment();
    app = await env.launch();
  });

  after(async () => {
    await env?.stop();
  });

  it('opens the titled 960 × 600 window on the start screen', async () => {
    assert.equal(await app.title(), 'KivoAPI Chat');
    const rect = await app.windowRect();
    assert.equal(rect.width, 960);
    assert.equal(rect.height, 600);
    assert.match(await app.text('[data-testid="app-version"]'), /2\.16\.11/);
  });

  it('renders the page from the embedded assets', async () => {
    const origin = await app.execute('return location.origin + location.pathname');
    assert.equal(origin, 'kivoapi://localhost/');
    // Assets answer with their types, and unknown paths still start the app.
    const probe = await app.executeAsync(`
      Promise.all([fetch('/site.webmanifest'), fetch('/new-chat'), fetch('/404.html')])
        .then(async ([m, page, nf]) => done({
          manifestType: m.headers.get('content-type'),
          manifestName: (await m.json()).name,
          pageHasRoot: (await page.text()).includes('id="root"'),
          notFoundPage: (await nf.text()).includes('Page not found'),
        }), (e) => done({ error: String(e) }));`);
    assert.deepEqual(probe, {
      manifestType: 'application/manifest+json',
      manifestName: 'KivoAPI Chat',
      pageHasRoot: true,
      notFoundPage: true,
    });
    // The first frame may still be on its way right after loading.
    await app.waitFor(async () => distinctColours(await app.screenshot()) > 20, {
      what: 'a screenshot that is not blank',
    });
  });

  it('carries a command to the host and its answer back', async () => {
    const url = `https://example.invalid/help?q=${Date.now()}`;
    const answer = await app.invoke('open_browser', { url: `  ${url}  ` });
    assert.deepEqual(answer, { ok: true, value: null });
    await app.waitFor(() => env.openedUrls().includes(url), { what: 'the browser to be asked' });
  });

  it('rejects unknown commands and unusable arguments before running them', async () => {
    const cases = [
      ['ping', {}, 'command ping not found'],
      ['open_browser', {}, 'command open_browser missing required key url'],
      ['open_browser', { url: 5 }, /^invalid args `url` for command `open_browser`: invalid type/],
      ['open_browser', { url: 'file:///etc/passwd' }, 'chỉ cho phép mở http/https'],
      ['stream_fetch', { method: 'GET', url: 'http://x/', headers: {} }, 'command stream_fetch missing required key body'],
    ];
    for (const [name, args, expected] of cases) {
      const answer = await app.invoke(name, args);
      assert.equal(answer.ok, false, name);
      if (expected instanceof RegExp) assert.match(answer.error, expected);
      else assert.equal(answer.error, expected);
    }
  });

  it('refuses calls from a sandboxed frame', async () => {
    const marker = `https://example.invalid/from-frame-${Date.now()}`;
    const result = await app.executeAsync(
      `
      const marker = arguments[0];
      const frame = document.createElement('iframe');
      frame.setAttribute('sandbox', 'allow-scripts');
      frame.srcdoc = '<script>(' + (async (url) => {
        const report = { hostObject: typeof window.__KIVOAPI_HOST__ };
        try {
          const handler = window.webkit && window.webkit.messageHandlers.kivoapi;
          report.handler = typeof handler;
          await handler.postMessage(JSON.stringify({ key: 'guess', kind: 'invoke', name: 'open_browser', args: { url } }));
          report.call = 'answered';
        } catch (error) {
          report.call = String(error && error.message ? error.message : error);
        }
        parent.postMessage(report, '*');
      }).toString() + ')(' + JSON.stringify(marker) + ')<' + '/script>';
      window.addEventListener('message', (event) => { frame.remove(); done(event.data); }, { once: true });
      document.body.appendChild(frame);`,
      marker,
    );
    assert.equal(result.hostObject, 'undefined');
    assert.notEqual(result.call, 'answered');
    await sleep(300);
    assert.ok(!env.openedUrls().includes(marker), 'the frame reached open_browser');
  });

  it('keeps the main frame on the app origin', async () => {
    await app.execute(`location.href = 'file:///etc/passwd'`);
    await sleep(500);
    assert.equal(await app.execute('return location.origin'), 'kivoapi://localhost');
  });

  it('keeps web storage and window placement across a restart', async () => {
    const dataDir = app.dataDir;
    const stored = await app.executeAsync(`
      localStorage.setItem('e2e-key', 'kept');
      const open = indexedDB.open('e2e-db', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('s');
      open.onsuccess = () => {
        const tx = open.result.transaction('s', 'readwrite');
        tx.objectStore('s').put('value in idb', 'k');
        tx.oncomplete = () => done(true);
        tx.onerror = () => done(String(tx.error));
      };
      open.onerror = () => done(String(open.error));`);
    assert.equal(stored, true);
    await app.setWindowRect({ x: 40, y: 30, width: 1024, height: 700 });
    await app.waitFor(async () => (await app.windowRect()).width === 1024, { what: 'the resize' });
    await app.close();

    assert.ok(existsSync(join(dataDir, '.window-state')));
    const saved = JSON.parse(readFileSync(join(dataDir, '.window-state'), 'utf8')).main;
    assert.equal(saved.width, 1024);
    assert.equal(saved.height, 700);

    app = await env.launch(dataDir);
    const rect = await app.windowRect();
    assert.equal(rect.width, 1024);
    assert.equal(rect.height, 700);
    assert.equal(rect.x, 40);
    assert.equal(rect.y, 30);
    const restored = await app.executeAsync(`
      const open = indexedDB.open('e2e-db', 1);
      open.onsuccess = () => {
        const get = open.result.transaction('s').objectStore('s').get('k');
        get.onsuccess = () => done({ local: localStorage.getItem('e2e-key'), idb: get.result });
      };
      open.onerror = () => done(String(open.error));`);
    assert.deepEqual(restored, { local: 'kept', idb: 'value in idb' });
  });
});
