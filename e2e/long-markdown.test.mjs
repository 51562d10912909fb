// A long answer of code and math keeps only the blocks near the view drawn, and scrolling
// through it draws them again without moving what the user reads.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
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
  before(async () => {
    env = await startEnvironment();
    app = await env.launch(env.newDataDir());
    await waitChatScreen(app);
    await connectAccount(app);
    // About 20,000 characters at the simulator's pace: half a minute.
    await sendAndWaitForAnswer(app, 'long markdown please', 120000);
  });
  after(async () => {
    await app?.close();
    await env?.stop();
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
