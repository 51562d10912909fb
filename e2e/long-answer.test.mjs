// A very long answer without a blank, as a broken or hostile model may send: it streams while
// the window keeps answering, shows as plain text with the action that renders its Markdown,
// and is stored whole, so a restart shows all of it without freezing again.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { JOIN_SESSION_RECORDS, startEnvironment } from "./harness.mjs";
import {
  connectAccount,
  count,
  SLOW,
  waitChatScreen,
  withApp,
} from "./page-actions.mjs";

// At least 160 KB, the size that once kept the window frozen for half a minute; a larger size
// can be tried by hand (the simulator sends up to 8,000,000 bytes).
const BYTES = Number(process.env.KIVO_LONG_ANSWER_BYTES || 160_000);
// "word" streams it in pieces (a 64th of it, at least 4 KB), "line" in one event.
const SHAPE = process.env.KIVO_LONG_ANSWER_SHAPE === "line" ? "line" : "word";

/** The simulator's long word: "w0000001w0000002…" cut at `bytes`. */
function longWord(bytes) {
  const blocks = [];
  for (let n = 1; blocks.length * 8 < bytes; n++)
    blocks.push(`w${String(n).padStart(7, "0")}`);
  return blocks.join("").slice(0, bytes);
}

// The stored last reply of the open session, described without sending megabytes back.
const STORED_REPLY = `
  ${JOIN_SESSION_RECORDS}
  const open = indexedDB.open('keyval-store');
  open.onerror = () => done({ error: String(open.error) });
  open.onsuccess = () => {
    const conn = open.result;
    const objects = conn.transaction('keyval', 'readonly').objectStore('keyval');
    const get = objects.get('chat-marlo-store');
    get.onerror = () => { conn.close(); done({ error: String(get.error) }); };
    get.onsuccess = () => joinSessionRecords(objects, 'chat-marlo-store', get.result, (stored) => {
      conn.close();
      if (!stored) return done(null);
      const chat = JSON.parse(stored).state;
      const messages = chat.sessions[chat.currentSessionIndex].messages;
      const reply = messages[messages.length - 1];
      if (!reply || reply.role !== 'assistant') return done(null);
      const text = typeof reply.content === 'string' ? reply.content : '';
      done({ streaming: !!reply.streaming, length: text.length, head: text.slice(0, 64),
             tail: text.slice(-64), hash: [...text].reduce((h, c) => (h * 31 + c.charCodeAt(0)) | 0, 0) });
    });
  };`;

const hashOf = (text) =>
  [...text].reduce((h, c) => (h * 31 + c.charCodeAt(0)) | 0, 0);

// Records the longest time the page's thread went without running a 50 ms timer.
const WATCH_STALLS = `
  window.__longestStall = 0;
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    window.__longestStall = Math.max(window.__longestStall, now - last - 50);
    last = now;
  }, 50);
  return true;`;

// Runs `body` on the last answer of the chat screen (null when there is none).
const inLastAnswer = (app, body) =>
  app.execute(`const answers = document.querySelectorAll('[data-testid="message"][data-role="assistant"]');
    const answer = answers[answers.length - 1];
    return answer ? (${body})(answer) : null;`);
const countInLastAnswer = (app, selector) =>
  inLastAnswer(
    app,
    `(answer) => answer.querySelectorAll(${JSON.stringify(selector)}).length`,
  );

describe("a very long answer", () => {
  let env;
  let dataDir;
  const expected = longWord(BYTES);

  before(async () => {
    env = await startEnvironment();
    dataDir = env.newDataDir();
  });

  after(async () => {
    await env?.stop();
  });

  it("streams as plain text while the window answers, and is stored whole", async () => {
    await withApp(env, dataDir, async (app) => {
      await waitChatScreen(app);
      await connectAccount(app);
      await app.execute(WATCH_STALLS);
      await app.type('[data-testid="chat-input"]', `long ${SHAPE} ${BYTES}`);
      await app.click('[data-testid="chat-send"]');

      // While it streams, the window still takes input.
      await app.waitFor(
        async () =>
          (await count(app, '[data-testid="message"][data-streaming]')) === 1,
        {
          what: "the answer to start",
          timeout: SLOW,
        },
      );
      await app.type('[data-testid="chat-input"]', "typed meanwhile");

      let stored;
      await app.waitFor(
        async () => {
          stored = await app.executeAsync(STORED_REPLY);
          return (
            stored && !stored.streaming && stored.length === expected.length
          );
        },
        {
          what: "the whole answer to be stored",
          timeout: 120_000,
          interval: 500,
        },
      );
      const stall = await app.execute("return window.__longestStall");
      console.log(
        `# ${BYTES} bytes: longest stall of the page while streaming ${Math.round(stall)} ms`,
      );
      assert.equal(stored.hash, hashOf(expected));
      assert.equal(stored.tail, expected.slice(-64));
      assert.equal(
        await app.execute(
          'return document.querySelector("[data-testid=chat-input]").value',
        ),
        "typed meanwhile",
      );
      assert.equal(await countInLastAnswer(app, ".long-text-render"), 1);
    });
  });

  it("comes back whole after a restart, as plain text until asked to render Markdown", async () => {
    await withApp(env, dataDir, async (app) => {
      await app.execute(WATCH_STALLS);
      await waitChatScreen(app);
      await app.waitFor(
        async () => (await countInLastAnswer(app, ".long-text-render")) === 1,
        {
          what: "the long answer to show",
          timeout: SLOW,
        },
      );
      const shownText = () =>
        inLastAnswer(
          app,
          `(answer) => [...answer.querySelectorAll('.long-text-chunk')].map((c) => c.textContent).join('')`,
        );
      // The beginning, then all of it on request.
      const shown = await shownText();
      assert.ok(shown.length > 0 && shown.length < expected.length);
      assert.equal(shown, expected.slice(0, shown.length));
      const stall = await app.execute("return window.__longestStall");
      console.log(
        `# ${BYTES} bytes: longest stall of the page while loading the chat ${Math.round(stall)} ms`,
      );

      await inLastAnswer(
        app,
        `(answer) => answer.querySelector('.long-text-whole').click()`,
      );
      await app.waitFor(
        async () => (await shownText()).length === expected.length,
        {
          what: "the whole answer as plain text",
          timeout: 120_000,
        },
      );
      assert.equal(hashOf(await shownText()), hashOf(expected));

      await inLastAnswer(
        app,
        `(answer) => answer.querySelector('.long-text-render').click()`,
      );
      await app.waitFor(
        async () => (await countInLastAnswer(app, ".md-block p")) === 1,
        {
          what: "the answer rendered as Markdown",
          timeout: 120_000,
        },
      );
      assert.equal(await countInLastAnswer(app, ".long-text-render"), 0);
    });
  });
});
