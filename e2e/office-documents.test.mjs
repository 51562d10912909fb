// Files the model creates: each kind becomes a card under the answer, is saved through the
// system save dialog, and opens in LibreOffice, which converts it to PDF; poppler renders the
// pages. The PDF the program writes is also read back for its Vietnamese text and fonts.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { basename, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { readIndexedDb, startEnvironment } from './harness.mjs';
import {
  answerSaveDialog,
  connectAccount,
  count,
  sendAndWaitForAnswer,
  shot,
  SLOW,
  textOf,
  waitChatScreen,
  waitText,
  waitToast,
  withApp,
} from './page-actions.mjs';

// The simulator's create_office_document scenarios and what each should produce.
const KINDS = [
  {
    ask: 'make me a docx report',
    ext: 'docx',
    name: 'Báo cáo kinh doanh năm.docx',
    label: 'Word',
    pages: 1,
  },
  {
    ask: 'a spreadsheet of revenue',
    ext: 'xlsx',
    name: 'Doanh thu theo quý.xlsx',
    label: 'Excel',
    pages: 2,
  },
  {
    ask: 'a launch presentation',
    ext: 'pptx',
    name: 'Kế hoạch ra mắt sản phẩm.pptx',
    label: 'PowerPoint',
    pages: 3,
  },
  {
    ask: 'the yearly report as pdf',
    ext: 'pdf',
    name: 'Báo cáo năm (PDF).pdf',
    label: 'PDF',
    pages: 1,
  },
  { ask: 'write a code file', ext: 'py', name: 'main.py', label: 'Code', pages: 1 },
];

const SHOTS = process.env.KIVO_E2E_SCREENSHOTS ?? '';

function run(command, args, options = {}) {
  return execFileSync(command, args, { encoding: 'utf8', timeout: 180000, ...options });
}

function pageCount(pdf) {
  const match = /^Pages:\s+(\d+)$/m.exec(run('pdfinfo', [pdf]));
  return match ? Number(match[1]) : 0;
}

/** Renders every page of `pdf` and answers the PNG files made. */
function renderPages(pdf, outDir) {
  const prefix = join(outDir, basename(pdf, '.pdf'));
  run('pdftoppm', ['-r', '60', '-png', pdf, prefix]);
  return readdirSync(outDir)
    .filter((name) => name.startsWith(basename(prefix)) && name.endsWith('.png'))
    .map((name) => join(outDir, name));
}

describe('office documents', () => {
  let env;
  const saved = new Map();

  before(async () => {
    env = await startEnvironment();
  });

  after(async () => {
    await env?.stop();
  });

  it('makes a card for every kind and saves each file through the save dialog', async () => {
    await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      for (const [index, kind] of KINDS.entries()) {
        await sendAndWaitForAnswer(app, kind.ask);
        await app.waitFor(
          async () => (await count(app, '[data-testid="office-file"]')) === index + 1,
          {
            what: `the card of the ${kind.ext} file`,
            timeout: SLOW,
          },
        );
        const names = await app.execute(
          'return [...document.querySelectorAll("[data-testid=office-file-name]")].map((n) => n.textContent)',
        );
        assert.equal(names.at(-1), kind.name);
        const details = await app.execute(
          'return [...document.querySelectorAll("[data-testid=office-file-details]")].at(-1).textContent',
        );
        assert.match(details, new RegExp(`^${kind.label} · \\d+(\\.\\d+)? (B|KB)$`));

        const file = join(env.scratch, `created-${kind.ext}.${kind.ext}`);
        await answerSaveDialog(
          env,
          () =>
            app.execute(
              '[...document.querySelectorAll("[data-testid=office-file-download]")].at(-1).click()',
            ),
          file,
        );
        await waitToast(app, /^Content downloaded to your directory\.$/);
        await app.waitFor(async () => existsSync(file), {
          what: `${file} to be written`,
          timeout: SLOW,
        });
        saved.set(kind.ext, file);
      }

      assert.equal(
        await count(app, '[data-testid="office-file-preview"]'),
        1,
        'only the code file has a preview',
      );
      assert.match(await textOf(app, '[data-testid="office-preview-lines"]'), /^\d+ lines?$/);
      // The newest answer, with the code preview, at the bottom of the picture; a screenshot
      // right after scrolling can still show the frame before it.
      await app.execute(
        'const list = document.querySelector("[data-testid=message-list]"); list.scrollTop = list.scrollHeight;',
      );
      await new Promise((r) => setTimeout(r, 300));
      await shot(app, 'office-cards');
    });

    assert.match(readFileSync(saved.get('py'), 'utf8'), /^import sys\n[\s\S]*Xin chào/);
    const pdf = saved.get('pdf');
    const text = run('pdftotext', ['-layout', pdf, '-']);
    for (const words of [
      'Báo cáo năm (PDF)',
      'Tổng quan',
      'Doanh thu tăng 18% so với năm trước',
      'Lợi nhuận',
    ]) {
      assert.ok(text.includes(words), `the PDF shows "${words}"`);
    }
    // Embedded, and only the glyphs used: the whole regular face alone is over 170 KB.
    assert.match(run('pdffonts', [pdf]), /NotoSans-Regular\S*\s+CID TrueType\s+Identity-H\s+yes/);
    assert.ok(statSync(pdf).size < 60000, `the fonts are subsets (${statSync(pdf).size} bytes)`);
  });

  it('opens every saved file in LibreOffice with the expected pages', () => {
    assert.equal(saved.size, KINDS.length, 'the files of the previous test');
    const converted = join(env.scratch, 'converted');
    const rendered = SHOTS ? join(SHOTS, 'office-pages') : join(env.scratch, 'pages');
    mkdirSync(converted, { recursive: true });
    mkdirSync(rendered, { recursive: true });
    // A profile of its own, so that a LibreOffice the user has open does not take the job.
    const profile = `file://${join(env.scratch, 'lo-profile')}`;
    run('libreoffice', [
      `-env:UserInstallation=${profile}`,
      '--headless',
      '--convert-to',
      'pdf',
      '--outdir',
      converted,
      ...saved.values(),
    ]);
    for (const kind of KINDS) {
      const pdf = join(converted, `created-${kind.ext}.pdf`);
      assert.ok(existsSync(pdf), `LibreOffice converted the ${kind.ext} file`);
      assert.equal(pageCount(pdf), kind.pages, `pages of the ${kind.ext} file`);
      const pngs = renderPages(pdf, rendered);
      assert.equal(pngs.length, kind.pages, `rendered pages of the ${kind.ext} file`);
      if (SHOTS) copyFileSync(saved.get(kind.ext), join(rendered, basename(saved.get(kind.ext))));
    }
  });
  it('builds a long and a wide PDF while the window shows the file being created', async () => {
    const files = await withApp(env, env.newDataDir(), async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await app.type('[data-testid="chat-input"]', 'a big pdf please');
      await app.click('[data-testid="chat-send"]');
      await waitText(
        app,
        '[data-testid="activity"]',
        /^Báo cáo dài 40 trang…$/,
        'the activity',
        SLOW,
      );
      await app.waitFor(async () => (await count(app, '[data-testid="office-file"]')) === 1, {
        what: 'the card of the long PDF',
        timeout: 120000,
      });
      await sendAndWaitForAnswer(app, 'a wide pdf table');
      const ids = await app.execute(
        'return [...document.querySelectorAll("[data-testid=office-file]")].map((c) => c.dataset.fileId)',
      );
      assert.equal(ids.length, 2);
      return Promise.all(
        ids.map(async (id, index) => {
          const { value } = await readIndexedDb(
            app,
            'keyval-store',
            'keyval',
            `kivoapi-office-file:${id}`,
          );
          const file = join(env.scratch, `stored-${index}.pdf`);
          writeFileSync(file, Buffer.from(value.dataUrl.split(',')[1], 'base64'));
          return file;
        }),
      );
    });

    const [long, wide] = files;
    const pages = pageCount(long);
    assert.ok(pages >= 35 && pages <= 45, `about 40 pages (${pages})`);
    const texts = run('pdftotext', ['-layout', long, '-']).split('\f').slice(0, pages);
    const withTable = texts.filter((page) => /KV\d+-\d+/.test(page));
    assert.ok(withTable.length > 15, 'tables run over many pages');
    for (const page of withTable) assert.match(page, /Mã\s+Khu vực\s+Doanh thu\s+Ghi chú/);
    assert.match(
      run('pdfinfo', [wide]),
      /Page size:\s+841\.89 x 595\.28 pts/,
      'the wide table turns the page',
    );
  });
});
