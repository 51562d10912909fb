// The native service commands as the page calls them through the bridge of the
// real program, against the service simulator: one pass per command family.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';

// A 1 × 1 PNG, enough for the image-edit endpoint to decode.
const PIXEL_PNG =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

/** A loopback port where nothing listens. */
function closedPort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

describe('native service commands', () => {
  let env;
  let app;
  let api;
  let auth;
  // The program's download folder for this run (Downloads in USERPROFILE, then HOME).
  let downloads;

  before(async () => {
    const profile = mkdtempSync(join(tmpdir(), 'kivo-e2e-profile-'));
    downloads = join(profile, 'Downloads');
    mkdirSync(downloads);
    env = await startEnvironment({ env: { USERPROFILE: profile } });
    if (!env.simulatorUrl) throw new Error('the service simulator is not built');
    app = await env.launch();
    api = `${env.simulatorUrl}/v1`;
    auth = env.devToken;
  });

  after(async () => {
    await env?.stop();
  });

  /** Runs stream_fetch in the page and collects its events until the end event. */
  function streamInPage(args) {
    return app.executeAsync(
      `
      const host = window.__KIVOAPI_HOST__;
      const events = [];
      let answer;
      let finish;
      const ended = new Promise((resolve) => (finish = resolve));
      host.listen('stream-response', (event) => {
        const payload = event.payload ?? event;
        events.push(payload);
        if (!('chunk' in payload) && payload.status === 0) finish();
      }).then(async (unlisten) => {
        try {
          answer = await host.invoke('stream_fetch', arguments[0]);
        } catch (error) {
          unlisten();
          return done({ error: String(error.message ?? error) });
        }
        await Promise.race([ended, new Promise((r) => setTimeout(r, 15000))]);
        unlisten();
        const mine = events.filter((e) => e.request_id === answer.request_id);
        const bytes = mine.filter((e) => 'chunk' in e).flatMap((e) => e.chunk);
        done({ answer, body: new TextDecoder().decode(new Uint8Array(bytes)),
               last: mine[mine.length - 1], count: mine.length });
      });`,
      args,
    );
  }

  it('streams a response to the page and ends it with status 0', async () => {
    const result = await streamInPage({
      method: 'GET',
      url: `${api}/models`,
      headers: { Accept: 'application/json', Authorization: `Bearer ${auth}` },
      body: [],
    });
    assert.equal(result.error, undefined, result.error);
    assert.equal(result.answer.status, 200);
    assert.equal(result.answer.status_text, 'OK');
    assert.match(result.answer.headers['content-type'], /json/);
    assert.ok(JSON.parse(result.body));
    assert.deepEqual(result.last, {
      request_id: result.answer.request_id,
      status: 0,
    });
  });

  it('answers 599 with the failure as the body when nothing can be reached', async () => {
    const result = await streamInPage({
      method: 'POST',
      url: `http://127.0.0.1:${await closedPort()}/v1/chat/completions`,
      headers: {},
      body: [123, 125],
    });
    assert.deepEqual(result.answer.headers, {});
    assert.equal(result.answer.status, 599);
    assert.equal(result.answer.status_text, 'Error');
    assert.equal(result.count, 2);
    assert.match(result.body, /onnect/);
  });

  it('signs in through the browser and the loopback callback', async () => {
    const state = 'a'.repeat(32);
    const answer = await app.invoke('device_login', {
      baseUrl: `${api}/`,
      state,
      timeoutSecs: 30,
    });
    assert.equal(answer.ok, true, answer.error);
    assert.equal(typeof answer.value.token, 'string');
    assert.ok(answer.value.token.length > 0);
    assert.deepEqual(Object.keys(answer.value.user).sort(), [
      'balance_credits',
      'balance_micros',
      'balance_vnd',
      'email',
      'id',
      'name',
    ]);
    assert.ok(env.openedUrls().some((url) => url.startsWith(`${env.simulatorUrl}/connect`)));
  });

  it('uploads, lists, downloads and deletes a file', async () => {
    const uploaded = await app.invoke('upload_file', {
      baseUrl: api,
      filename: 'ghi-chú.txt',
      mimeType: 'text/plain',
      authorization: auth,
      dataBase64: Buffer.from('xin chào').toString('base64'),
      topicId: 'e2e-topic',
    });
    assert.equal(uploaded.ok, true, uploaded.error);
    const fileId = uploaded.value.file_id;
    assert.equal(uploaded.value.bytes, Buffer.byteLength('xin chào'));

    const listing = await app.invoke('list_files', {
      baseUrl: api,
      authorization: auth,
    });
    assert.equal(listing.ok, true, listing.error);
    assert.ok(listing.value.files.some((f) => f.file_id === fileId && f.topic_id === 'e2e-topic'));

    const usage = await app.invoke('file_usage', {
      baseUrl: api,
      authorization: `Bearer ${auth}`,
    });
    assert.equal(usage.ok, true, usage.error);
    assert.ok(usage.value.used_files >= 1);

    const outside = await app.invoke('download_file', {
      baseUrl: api,
      fileId,
      filename: 'a.txt',
      targetDir: mkdtempSync(join(tmpdir(), 'kivo-e2e-download-')),
      authorization: auth,
    });
    assert.equal(outside.ok, false);
    assert.match(outside.error, /^khong duoc ghi vao thu muc: /);

    const folder = join(downloads, 'e2e');
    const downloaded = await app.invoke('download_file', {
      baseUrl: api,
      fileId,
      filename: '../escape.txt',
      targetDir: folder,
      authorization: auth,
    });
    assert.equal(downloaded.ok, true, downloaded.error);
    assert.equal(downloaded.value.path, join(folder, 'escape.txt'));
    assert.equal(readFileSync(downloaded.value.path, 'utf8'), 'xin chào');

    const attached = await app.invoke('attach_topic', {
      baseUrl: api,
      authorization: auth,
      topicId: 'other-topic',
      fileIds: [fileId],
    });
    assert.deepEqual(attached, { ok: true, value: 1 });

    const deleted = await app.invoke('delete_file', {
      baseUrl: api,
      fileId,
      authorization: auth,
    });
    assert.deepEqual(deleted, { ok: true, value: true });
    const again = await app.invoke('delete_file', {
      baseUrl: api,
      fileId,
      authorization: auth,
    });
    assert.deepEqual(again, { ok: true, value: false });

    const refused = await app.invoke('list_files', {
      baseUrl: api,
      authorization: 'wrong-token',
    });
    assert.equal(refused.ok, false);
    assert.match(refused.error, /^Lay danh sach file that bai: /);
  });

  it('sends a picture for editing and gets pictures back', async () => {
    const answer = await app.invoke('edit_image', {
      baseUrl: api,
      filenames: ['pixel.png'],
      mimeTypes: ['image/png'],
      authorization: auth,
      dataBase64s: [PIXEL_PNG],
      prompt: 'make it blue',
      model: 'gpt-image-2',
      size: '',
      quality: '',
      format: 'png',
      n: 1,
    });
    assert.equal(answer.ok, true, answer.error);
    assert.equal(answer.value.images.length, 1);
    assert.match(answer.value.images[0], /^(data:image\/png;base64,|https?:)/);
  });
});
