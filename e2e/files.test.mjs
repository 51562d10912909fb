// Documents and pictures attached in the chat, the model's view of them through the simulator,
// the storage quota, the file library and the start-up cleanup of files no conversation needs.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { readIndexedDb, startEnvironment } from './harness.mjs';
import {
  connectAccount,
  count,
  openSettings,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  waitChatScreen,
  waitCount,
  waitText,
  waitToast,
  withApp,
} from './page-actions.mjs';

// A 1×1 PNG: the page decodes and re-encodes pictures before they travel.
const PIXEL_PNG =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

const CHIPS = '[data-testid="attachment-chips"] [data-testid="attachment-chip"]';

const lastAnswer = (app) =>
  app.execute(
    'return [...document.querySelectorAll(\'[data-testid="message"][data-role="assistant"]\')].at(-1)?.textContent ?? ""',
  );

/** Toasts lie over the controls below them in a small window; a user waits for them to go. */
const toastsGone = (app) => waitCount(app, '[data-testid="toast"]', 0, 'the toasts to go', SLOW);

/** Writes the files a user picks: a PDF, Markdown without a reported type, a PNG, a script. */
function writeFixtures(dir) {
  const files = {
    pdf: ['report.pdf', Buffer.from('%PDF-1.4\n% quarterly report\n%%EOF\n')],
    markdown: ['notes.md', Buffer.from('# Notes\n\n- one\n- two\n')],
    png: ['photo.png', Buffer.from(PIXEL_PNG, 'base64')],
    script: ['script.py', Buffer.from('print("hi")\n')],
    big: ['big.md', Buffer.from('x'.repeat(3000))],
  };
  return Object.fromEntries(
    Object.entries(files).map(([key, [name, bytes]]) => {
      const path = join(dir, name);
      writeFileSync(path, bytes);
      return [key, { name, path, bytes }];
    }),
  );
}

/**
 * Chooses files in the attach picker as a user does. An automated web view dismisses a picker
 * at once; holding that dismissal back keeps the input waiting as an open dialog does.
 */
async function attachFiles(app, ...paths) {
  await app.execute(
    `document.addEventListener('cancel', (e) => {
       if (e.target instanceof HTMLInputElement && e.target.type === 'file') {
         e.stopImmediatePropagation();
       }
     }, { capture: true, once: true });`,
  );
  await toastsGone(app);
  await app.click('[data-testid="attach-file"]');
  await app.type('[data-testid="attach-file-input"]', paths.join('\n'));
}

async function storedChat(app) {
  const { value } = await readIndexedDb(app, 'keyval-store', 'keyval', 'chat-marlo-store');
  return value ? JSON.parse(value).state : null;
}

/** Waits for the stored current session to hold `messages` messages and answers it. */
async function storedSession(app, messages) {
  let session;
  await app.waitFor(
    async () => {
      const chat = await storedChat(app);
      session = chat?.sessions[chat.currentSessionIndex];
      return session?.messages.length === messages && !session.messages.at(-1).streaming;
    },
    { what: `a stored session of ${messages} messages`, timeout: SLOW },
  );
  return session;
}

describe('file attachments and the file library', () => {
  let env;
  let fixtures;
  let downloads;

  let profile;

  // The service's clock runs an hour behind: every file looks an hour old to the program, as
  // files attached in an earlier run do. Downloads go into the profile folder's "Downloads".
  before(async () => {
    profile = mkdtempSync(join(tmpdir(), 'kivo-e2e-profile-'));
    downloads = join(profile, 'Downloads');
    mkdirSync(downloads);
    env = await startEnvironment({
      simulatorArgs: ['--clock-offset-ms', '-3600000'],
      env: { USERPROFILE: profile },
    });
    fixtures = writeFixtures(env.scratch);
  });

  after(async () => {
    await env?.stop();
    rmSync(profile, { recursive: true, force: true });
  });

  async function serviceFiles() {
    const response = await fetch(`${env.simulatorUrl}/v1/files/list`, {
      headers: { Authorization: `Bearer ${env.devToken}` },
    });
    return (await response.json()).files;
  }

  async function uploadUnbound(name, text) {
    const form = new FormData();
    form.append('file', new Blob([text], { type: 'text/plain' }), name);
    const response = await fetch(`${env.simulatorUrl}/v1/files`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${env.devToken}` },
      body: form,
    });
    assert.equal(response.status, 200);
  }

  it('sends documents as files of the conversation; a picture joins the images', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await attachFiles(app, fixtures.pdf.path, fixtures.markdown.path, fixtures.png.path);
      await waitToast(app, /^Attached 2 files$/);
      await waitCount(app, CHIPS, 2, 'the two document chips');
      assert.equal(await count(app, '[data-testid="attached-images"] img'), 1);
      assert.equal(await count(app, '[data-testid="image-mode"][aria-label^="Turn off"]'), 1);
      await shot(app, 'files-composer-chips');

      // With a picture the send would be a picture edit; the user keeps only the documents.
      await toastsGone(app);
      await app.click('[data-testid="attached-images"] button');
      await app.click('[data-testid="image-mode"]');
      await waitCount(app, '[data-testid="image-mode"][aria-label^="Create"]', 1, 'image mode off');
      await sendAndWaitForAnswer(app, 'Please read these');
      const answer = await lastAnswer(app);
      assert.match(answer, /report\.pdf \(\d+ bytes\) was read/);
      assert.match(answer, /notes\.md \(\d+ bytes\) was read/);
      assert.equal(await count(app, CHIPS), 0, 'the composer is emptied by the send');
      assert.equal(
        await count(
          app,
          '[data-testid="message"][data-role="user"] [data-testid="attachment-chip"]',
        ),
        2,
      );

      const session = await storedSession(app, 2);
      const sent = session.messages[0];
      assert.deepEqual(
        sent.content.map((part) => part.type),
        ['text', 'input_file', 'input_file'],
      );
      assert.deepEqual(
        sent.attachments.map((file) => file.filename),
        ['report.pdf', 'notes.md'],
      );
      const stored = await serviceFiles();
      for (const name of ['report.pdf', 'notes.md']) {
        const file = stored.find((f) => f.filename === name);
        assert.equal(file?.topic_id, session.id, `${name} belongs to the conversation`);
      }
      assert.equal(stored.find((f) => f.filename === 'notes.md').mime_type, 'text/markdown');
    });
  });

  it('refuses a file type the model cannot read', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await attachFiles(app, fixtures.script.path);
      await waitToast(app, /^Unsupported file type: script\.py$/);
      await waitToast(app, /^Attached 0 images$/);
      assert.equal(await count(app, CHIPS), 0);
    });
  });

  it('the library saves a conversation to disk and deletes it on the server', async () => {
    await uploadUnbound('orphan.txt', 'left over');
    const before = await serviceFiles();
    const topic = before.find((f) => f.filename === 'report.pdf').topic_id;

    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await openSettings(app);
      await waitText(
        app,
        '[data-testid="file-library-row"]',
        new RegExp(`Using .* — ${before.length} files\\.`),
        'the storage figures',
      );
      await toastsGone(app);
      await app.click('[data-testid="file-library-open"]');
      await waitCount(app, '[data-testid="file-library"]', 1, 'the library');
      const groups = await app.execute(
        `return [...document.querySelectorAll('[data-testid="file-library-group"]')].map((g) =>
           ({ key: g.dataset.group, checked: g.querySelector('input').checked,
              files: g.querySelectorAll('[data-testid="file-library-file"]').length }))`,
      );
      assert.deepEqual(groups[0], {
        key: '__orphan__',
        checked: true,
        files: 1,
      });
      assert.ok(groups.some((g) => g.key === topic && !g.checked && g.files === 2));
      await shot(app, 'files-library');

      // Only the conversation's files: the orphans off, the conversation's group on.
      await app.click('[data-group="__orphan__"] label input');
      await app.click(`[data-group="${topic}"] label input`);
      await waitText(app, '[data-testid="file-library-selection"]', /^2 files selected/);

      await app.click('[data-testid="file-library-save"]');
      await waitToast(app, /^Saved 2 files to your computer\./);
      for (const fixture of [fixtures.pdf, fixtures.markdown]) {
        assert.deepEqual(readFileSync(join(downloads, fixture.name)), fixture.bytes);
      }

      await toastsGone(app);
      await app.click('[data-testid="file-library-delete"]');
      await waitToast(app, /^Deleted 2 files on the server\.$/);
      const left = (await serviceFiles()).map((f) => f.filename);
      assert.ok(!left.includes('report.pdf') && !left.includes('notes.md'), left.join(', '));
      assert.ok(left.includes('orphan.txt'));
      await waitCount(app, `[data-group="${topic}"]`, 0, 'the deleted group to leave the list');
    });
  });

  it('start-up cleanup removes orphans and keeps what another installation attached', async () => {
    const first = env.newDataDir();
    await withApp(env, first, async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await attachFiles(app, fixtures.markdown.path);
      await waitCount(app, CHIPS, 1, 'the chip');
      await sendAndWaitForAnswer(app, 'Keep my notes');
    });
    // The same account on another computer, in a conversation the first has never seen.
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await attachFiles(app, fixtures.pdf.path);
      await waitCount(app, CHIPS, 1, 'the chip');
      await sendAndWaitForAnswer(app, 'Keep my report');
    });
    await uploadUnbound('stale.txt', 'nobody needs this');
    const orphan = (file) => file.topic_id === '';
    const kept = (await serviceFiles()).filter((f) => !orphan(f)).map((f) => f.file_id);
    assert.ok(kept.length >= 2);

    // Three seconds after the first installation starts again.
    await withApp(env, first, async (app) => {
      await app.waitFor(async () => !(await serviceFiles()).some(orphan), {
        what: 'the orphaned files to be removed',
        timeout: SLOW,
      });
      const left = (await serviceFiles()).map((f) => f.file_id);
      assert.deepEqual(left.sort(), kept.sort());
    });
  });
});

describe('storage quota', () => {
  let env;
  let fixtures;

  before(async () => {
    env = await startEnvironment({
      simulatorArgs: ['--file-quota-bytes', '2048', '--file-quota-check', 'before'],
    });
    fixtures = writeFixtures(env.scratch);
  });

  after(async () => {
    await env?.stop();
  });

  it('warns once the quota is full, then a failed upload attaches nothing', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await attachFiles(app, fixtures.big.path);
      await waitToast(app, /^Attached 1 file$/);
      await waitToast(app, /^Storage quota exceeded \(2\.9 KB \/ 2\.0 KB\)\. Delete old/);
      await waitCount(app, CHIPS, 1, 'the chip');

      // The picture is taken first, then the document is refused: neither is attached.
      await attachFiles(app, fixtures.png.path, fixtures.markdown.path);
      await waitToast(app, /^Upload failed: storage quota exceeded/);
      await waitCount(app, '[data-testid="attach-file"][aria-label="Attach file"]', 1, 'the end');
      assert.equal(await count(app, CHIPS), 1);
      assert.equal(await count(app, '[data-testid="attached-images"] img'), 0);
    });
  });
});
