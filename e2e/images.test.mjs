// Pictures in the chat through the real program and the simulator: words that ask for a
// picture, an edit of the last picture through the host, the /image command, attached pictures
// combined, compression of a large photo in the web view, the service's failures, and the
// pictures kept across a restart.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { after, before, describe, it } from 'node:test';
import { readIndexedDb, startEnvironment, DELETE_CHAT } from './harness.mjs';
import {
  connectAccount,
  count,
  KEY,
  shot,
  SLOW,
  waitChatScreen,
  waitCount,
} from './page-actions.mjs';

const IMAGE_PICKER = '[data-testid="chat-actions"] input[type="file"][accept^="image/png"]';
const ASSISTANT_PICTURES =
  '[data-testid="message"][data-role="assistant"] [data-testid="message-images"] img';

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A PNG of `width` × `height`: a colour gradient with some grain, as a photo has. */
function photoPng(width, height, seed = 1) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  let noise = seed;
  for (let y = 0; y < height; y++) {
    const start = y * (width * 3 + 1);
    for (let x = 0; x < width; x++) {
      noise = (noise * 1103515245 + 12345) & 0x7fffffff;
      const grain = (noise >> 16) % 24;
      const at = start + 1 + x * 3;
      rows[at] = ((x * 255) / width + grain) & 255;
      rows[at + 1] = ((y * 255) / height + grain) & 255;
      rows[at + 2] = ((seed * 70 + (x + y) / 40) & 255) ^ grain;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(rows, { level: 1 })),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

/** 64-bit FNV-1a in hex, as the simulator fingerprints the pictures it receives. */
function fingerprint(bytes) {
  let hash = 0xcbf29ce484222325n;
  for (const byte of bytes) {
    hash ^= BigInt(byte);
    hash = (hash * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return hash.toString(16).padStart(16, '0');
}

async function token(app) {
  const { value } = await readIndexedDb(app, 'keyval-store', 'keyval', 'access-control');
  return JSON.parse(value).state.kivoapiToken;
}

describe('pictures in the chat', () => {
  let environment;
  let app;
  let dataDir;

  const imageRequests = async () => {
    const response = await fetch(`${environment.simulatorUrl}/sim/image-requests`, {
      headers: { Authorization: `Bearer ${await token(app)}` },
    });
    return (await response.json()).data;
  };

  const pictureSources = () =>
    app.execute(
      'return [...document.querySelectorAll(arguments[0])].map((img) => img.getAttribute("src"))',
      ASSISTANT_PICTURES,
    );

  async function send(words) {
    await app.type('[data-testid="chat-input"]', words);
    await app.click('[data-testid="chat-send"]');
  }

  /** Sends `words` and waits until their reply has finished; answers the reply's element count. */
  async function sendAndSettle(words) {
    const replies = await count(app, '[data-testid="message"][data-role="assistant"]');
    await send(words);
    await app.waitFor(
      async () =>
        (await count(app, '[data-testid="message"][data-role="assistant"]')) === replies + 1 &&
        (await count(app, '[data-testid="message"][data-streaming]')) === 0,
      { what: `the reply to "${words}"`, timeout: SLOW },
    );
  }

  async function pickPictures(paths) {
    // An automated web view dismisses file pickers at once; hold that back so the input waits
    // for the files as it does while the dialog is open.
    await app.execute(
      `document.addEventListener('cancel', (e) => {
         if (e.target instanceof HTMLInputElement && e.target.type === 'file') {
           e.stopImmediatePropagation();
         }
       }, { capture: true, once: true });`,
    );
    await app.click('[data-testid="upload-image"]');
    await app.type(IMAGE_PICKER, paths.join('\n'));
  }

  before(async () => {
    environment = await startEnvironment();
    dataDir = environment.newDataDir();
    app = await environment.launch(dataDir);
    await waitChatScreen(app);
    await connectAccount(app);
    await waitCount(app, '[data-testid="image-mode"]', 1, 'the image-mode button', SLOW);
  });

  after(async () => {
    await environment?.stop();
  });

  it('switches image mode on from words that ask for a picture, and generates it', async () => {
    const label = () =>
      app.execute(
        'return document.querySelector(arguments[0]).getAttribute("aria-label")',
        '[data-testid="image-mode"]',
      );
    const offLabel = await label();
    await app.type('[data-testid="chat-input"]', 'vẽ một con mèo');
    await app.waitFor(async () => (await label()) !== offLabel, {
      what: 'image mode to switch on',
    });
    await shot(app, 'images-mode-on');
    await app.click('[data-testid="chat-send"]');
    await waitCount(app, ASSISTANT_PICTURES, 1, 'the generated picture', SLOW);
    assert.equal(await label(), offLabel, 'a send switches image mode off');

    const [picture] = await pictureSources();
    assert.match(picture, /^data:image\/png;base64,/);
    const last = (await imageRequests()).at(-1);
    assert.equal(last.endpoint, 'generations');
    assert.equal(last.prompt, 'vẽ một con mèo');
    assert.equal(last.quality, 'low');
    await shot(app, 'images-generated');
  });

  it('edits the last picture through the host, showing the editing badge first', async () => {
    const [previous] = await pictureSources();
    await app.type('[data-testid="chat-input"]', 'làm mờ nền');
    await waitCount(app, '[data-testid="image-edit-badge"]', 1, 'the editing badge');
    await shot(app, 'images-editing-badge');
    await app.click('[data-testid="chat-send"]');
    await waitCount(app, ASSISTANT_PICTURES, 2, 'the edited picture', SLOW);
    assert.equal(await count(app, '[data-testid="image-edit-badge"]'), 0);

    const last = (await imageRequests()).at(-1);
    assert.equal(last.endpoint, 'edits');
    assert.ok(last.prompt.startsWith('làm mờ nền\n\nYêu cầu bảo toàn nội dung:'), last.prompt);
    assert.equal(last.images.length, 1);
    assert.equal(last.images[0].filename, 'image.png');
    const sent = Buffer.from(previous.slice(previous.indexOf(',') + 1), 'base64');
    assert.equal(last.images[0].fingerprint, fingerprint(sent), 'the previous picture was sent');
    // The user's message shows the picture being edited.
    assert.equal(
      await count(
        app,
        '[data-testid="message"][data-role="user"] [data-testid="message-images"] img',
      ),
      1,
    );
  });

  it('generates from the /image command', async () => {
    await sendAndSettle('/image   a red fox');
    const last = (await imageRequests()).at(-1);
    assert.equal(last.endpoint, 'generations');
    assert.equal(last.prompt, 'a red fox');
    assert.equal((await pictureSources()).length, 3);
  });

  it('combines two picked pictures with the composite rules', async () => {
    const paths = [1, 2].map((seed) => {
      const path = join(environment.scratch, `picked-${seed}.png`);
      writeFileSync(path, photoPng(120, 80, seed));
      return path;
    });
    await pickPictures(paths);
    await waitCount(app, '[data-testid="attached-images"] img', 2, 'two pending pictures', SLOW);
    await sendAndSettle('ghép hai ảnh này');
    const last = (await imageRequests()).at(-1);
    assert.equal(last.endpoint, 'edits');
    assert.equal(last.images.length, 2);
    assert.deepEqual(
      last.images.map((image) => image.content_type),
      ['image/png', 'image/png'],
    );
    assert.ok(last.prompt.startsWith('ghép hai ảnh này\n\nYêu cầu ghép ảnh:\n- '), last.prompt);
    assert.equal(await count(app, '[data-testid="attached-images"]'), 0);
  });

  it('compresses a 4000 × 3000 photo in the web view into a JPEG data URL', async () => {
    const path = join(environment.scratch, 'photo.png');
    writeFileSync(path, photoPng(4000, 3000, 3));
    await pickPictures([path]);
    await waitCount(app, '[data-testid="attached-images"] img', 1, 'the pending photo', 60000);
    const { src, width } = await app.executeAsync(
      `const img = document.querySelector('[data-testid="attached-images"] img');
       img.decode().then(() => done({ src: img.getAttribute('src'), width: img.naturalWidth }));`,
    );
    assert.match(src, /^data:image\/jpeg;base64,/);
    assert.ok(src.length <= 262144 && src.length < 1048576, `${src.length} characters`);
    assert.ok(width < 4000 && width > 0, `shrunk to ${width} pixels wide`);
    await app.click('[data-testid="attached-images"] button');
    await waitCount(app, '[data-testid="attached-images"]', 0, 'the photo to be removed');
  });

  it('shows the service failures of an image request as error replies', async () => {
    const lastReplyError = () =>
      app.execute(
        `const replies = document.querySelectorAll('[data-testid="message"][data-role="assistant"]');
         return replies[replies.length - 1]?.querySelector('[data-testid="error-card-text"]')?.textContent ?? null;`,
      );
    for (const [words, pattern] of [
      ['/image a fox error 402', /Insufficient balance for 1 image\(s\)/],
      ['/image a fox error 500', /The image model provider failed/],
    ]) {
      await sendAndSettle(words);
      await app.waitFor(async () => pattern.test((await lastReplyError()) ?? ''), {
        what: `the error card of "${words}"`,
      });
      await shot(app, `images-error-${words.split(' ').at(-1)}`);
    }
  });

  it('opens a picture at full size and closes it with Escape', async () => {
    await app.click(`${ASSISTANT_PICTURES.replace(/ img$/, '')} button`);
    await waitCount(app, '[data-testid="image-viewer"]', 1, 'the large view');
    await shot(app, 'images-large-view');
    await app.type('[data-testid="image-viewer-save"]', KEY.escape);
    await waitCount(app, '[data-testid="image-viewer"]', 0, 'the large view to close');
  });

  it('keeps a large picture of the service as a JPEG of at most 1048576 characters', async () => {
    await sendAndSettle('/image a fox in the snow, film grain');
    const last = (await imageRequests()).at(-1);
    assert.equal(last.output_format, 'png');
    const kept = (await pictureSources()).at(-1);
    assert.match(kept, /^data:image\/jpeg;base64,/);
    assert.ok(kept.length <= 1048576, `${kept.length} characters`);
  });

  it('keeps the pictures after a restart', async () => {
    const before = await pictureSources();
    await app.close();
    app = await environment.launch(dataDir);
    await waitChatScreen(app);
    await waitCount(app, ASSISTANT_PICTURES, before.length, 'the pictures after the restart', SLOW);
    assert.deepEqual(await pictureSources(), before);
  });

  it('brings the pictures back from the backup when the chat store is lost', async () => {
    const before = await pictureSources();
    const { value } = await readIndexedDb(
      app,
      'kivoapi-chat-backup',
      'backups',
      'kivoapi-chat-backup',
    );
    const backedUp = JSON.parse(value).sessions.flatMap((session) =>
      session.messages.flatMap((message) =>
        Array.isArray(message.content)
          ? message.content.filter((p) => p.type === 'image_url').map((p) => p.image_url.url)
          : [],
      ),
    );
    for (const picture of before) assert.ok(backedUp.includes(picture), 'the backup holds it');
    assert.equal(await app.executeAsync(DELETE_CHAT, 'chat-marlo-store'), true);
    await app.close();
    app = await environment.launch(dataDir);
    await waitChatScreen(app);
    await waitCount(app, ASSISTANT_PICTURES, before.length, 'the pictures from the backup', SLOW);
    assert.deepEqual(await pictureSources(), before);
  });
});
