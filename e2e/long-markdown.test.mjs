// A long answer of code and math keeps only the blocks near the view drawn, and scrolling
// through it draws them again without moving what the user reads.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { privateMiB, startEnvironment } from './harness.mjs';
import { connectAccount, sendAndWaitForAnswer, SLOW, waitChatScreen } from './page-actions.mjs';

// The blocks of the last answer, drawn or standing in as empty boxes.
const BLOCKS = `
  const answers = document.querySelectorAll('[data-testid="message"][data-role="assistant"]');
  const blocks = [...answers[answers.length - 1].querySelectorAll('.md-block')];
  return { total: blocks.length, drawn: blocks.filter((b) => b.childElementCount > 0).length,
           first: blocks[0].textContent, last: blocks[blocks.length - 1].textContent };`;

// Scrolls the list up by its height and answers the first drawn block that starts inside the
// view, and where: in one script, so that this is the layout the next frame paints, before the
// list draws the boxes that came near.
const PAGE_UP = `
  const list = document.querySelector('[data-testid="message-list"]');
  list.scrollTop -= list.clientHeight;
  const viewTop = list.getBoundingClientRect().top;
  const block = [...list.querySelectorAll('.md-block')].find(
    (b) => b.childElementCount > 0 && b.getBoundingClientRect().top >= viewTop);
  window.__readAt = block;
  return { top: block.getBoundingClientRect().top - viewTop, text: block.textContent.slice(0, 80) };`;

const frames = (n) =>
  `let left = ${n}; const next = () => (--left > 0 ? requestAnimationFrame(next) : done(true));
   requestAnimationFrame(next);`;

describe('a long answer in the chat', () => {
  let env;
  let app;
  let restingMiB;
  let afterAnswerMiB;
  before(async () => {
    // The compositing mode users run: automation's keeps layers in memory of its own.
    env = await startEnvironment({ env: { KIVOAPI_USER_COMPOSITING: '1' } });
    app = await env.launch(env.newDataDir());
    await waitChatScreen(app);
    await connectAccount(app);
    await sleep(3000);
    restingMiB = privateMiB(app.webProcesses());
    // About 20,000 characters at the simulator's pace: half a minute.
    await sendAndWaitForAnswer(app, 'long markdown please', 120000);
    afterAnswerMiB = privateMiB(app.webProcesses());
  });
  after(async () => {
    await app?.close();
    await env?.stop();
  });

  // The page's process grows by about as much as it held at rest while the answer streams and,
  // left to itself, kept all but a few MiB of that for good. Part of the growth stays (the code
  // and styles first used by the answer, its elements and their cache).
  it('gives back most of the memory the answer took once the page is quiet', async () => {
    const limit = afterAnswerMiB - (afterAnswerMiB - restingMiB) / 3;
    let now = afterAnswerMiB;
    await app.waitFor(
      async () => {
        now = privateMiB(app.webProcesses());
        return now <= limit;
      },
      {
        what: () =>
          `the page's process to give back a third of what the answer took: ${restingMiB.toFixed(0)} MiB at rest, ${afterAnswerMiB.toFixed(0)} after the answer, ${now.toFixed(0)} now`,
        timeout: 40000,
        interval: 1000,
      },
    );
  });

  it('keeps only the blocks near the view drawn, at both ends', async () => {
    const scrollTo = async (where) => {
      await app.execute(
        `const list = document.querySelector('[data-testid="message-list"]');
         list.scrollTop = ${where === 'top' ? 0 : 'list.scrollHeight'};`,
      );
      await app.executeAsync(frames(6));
    };
    await scrollTo('top');
    await app.waitFor(
      async () => /A long Markdown answer/.test((await app.execute(BLOCKS)).first),
      {
        what: 'the first block drawn at the top',
        timeout: SLOW,
      },
    );
    const atTop = await app.execute(BLOCKS);
    assert.ok(atTop.total > 200, `${atTop.total} blocks`);
    assert.ok(atTop.drawn < atTop.total / 3, `${atTop.drawn} of ${atTop.total} drawn at the top`);
    assert.equal(atTop.last, '', 'the end is a box while the top is read');

    await scrollTo('bottom');
    await app.waitFor(
      async () => /The end of the long Markdown answer/.test((await app.execute(BLOCKS)).last),
      { what: 'the last block drawn at the bottom', timeout: SLOW },
    );
    const atBottom = await app.execute(BLOCKS);
    assert.ok(atBottom.drawn < atBottom.total / 3, `${atBottom.drawn} drawn at the bottom`);
    assert.equal(atBottom.first, '', 'the beginning is a box again');
  });

  it('keeps what the user reads in place while blocks above it are drawn', async () => {
    // From the end, a page up at a time: every step draws boxes above the view.
    await app.execute(
      `const list = document.querySelector('[data-testid="message-list"]');
       list.scrollTop = list.scrollHeight;`,
    );
    await app.executeAsync(frames(6));
    for (let step = 0; step < 6; step++) {
      const before = await app.execute(PAGE_UP);
      await app.executeAsync(frames(6));
      const afterDrawing = await app.execute(
        `const list = document.querySelector('[data-testid="message-list"]');
         return window.__readAt.getBoundingClientRect().top - list.getBoundingClientRect().top;`,
      );
      assert.ok(
        Math.abs(afterDrawing - before.top) <= 1,
        `step ${step}: "${before.text}" moved from ${before.top} to ${afterDrawing}`,
      );
    }
  });
});
