// The chat interface as a user drives it: the frame, the chat list, the send gate, a streamed
// answer from the simulator, commands, search, zoom keys and the narrow layout.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startEnvironment } from './harness.mjs';
import { count, KEY, shot, startNewChat, toastTexts } from './page-actions.mjs';

const selectedIndex = (app) =>
  app.execute(
    'return [...document.querySelectorAll("[data-testid=chat-item]")].findIndex(e => e.dataset.selected)',
  );

async function send(app, text) {
  await app.type('[data-testid="chat-input"]', text);
  await app.click('[data-testid="chat-send"]');
}

describe('chat interface', () => {
  let env;
  let app;

  before(async () => {
    env = await startEnvironment();
    app = await env.launch();
    await app.waitFor(async () => (await count(app, '[data-testid="chat-screen"]')) === 1, {
      what: 'the chat screen',
      timeout: 20000,
    });
  });

  after(async () => {
    await env?.stop();
  });

  it('shows the frame with the product identity and one empty session', async () => {
    assert.match(await app.text('[data-testid="sidebar"]'), /KivoAPI Chat/);
    assert.match(await app.text('[data-testid="app-version"]'), /2\.16\.11/);
    assert.equal(await count(app, '[data-testid="chat-item"]'), 1);
    assert.equal(
      await app.execute('return document.querySelector("[data-testid=chat-topic]").textContent'),
      'New Conversation',
    );
  });

  it('refuses to send while disconnected and offers Connect', async () => {
    await send(app, 'hello');
    await app.waitFor(async () => (await toastTexts(app)).some((t) => /connect/i.test(t)), {
      what: 'the connect toast',
    });
    assert.match(await app.text('[data-testid="chat-header"]'), /0 messages/);
    await shot(app, 'send-gate');
    await app.type('[data-testid="chat-input"]', KEY.ctrl + 'a' + KEY.release + KEY.backspace);
    await app.waitFor(async () => (await count(app, '[data-testid="message"]')) === 0, {
      what: 'the preview bubble to go with the text',
    });
  });

  it('creates, switches, deletes with confirmation and reverts sessions', async () => {
    // New Chat reuses an unused chat; the new-session key always adds one.
    for (const expected of [2, 3]) {
      await app.type('[data-testid="chat-input"]', KEY.ctrl + KEY.shift + 'o' + KEY.release);
      await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === expected, {
        what: `session ${expected}`,
      });
    }
    assert.equal(await selectedIndex(app), 0);

    await app.type('[data-testid="chat-input"]', KEY.alt + KEY.down + KEY.release);
    await app.waitFor(async () => (await selectedIndex(app)) === 1, {
      what: 'Alt+Down',
    });

    await app.click('[data-selected] [data-testid="chat-item-delete"]');
    await app.waitFor(async () => (await count(app, '[data-testid="confirm-dialog"]')) === 1);
    await app.click('[data-testid="confirm-ok"]');
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === 2, {
      what: 'the session to go',
    });
    const revert = await app.execute(
      'const b = [...document.querySelectorAll("[data-testid=toast] button")].find(b => b.textContent === "Revert"); b?.click(); return !!b',
    );
    assert.equal(revert, true);
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === 3, {
      what: 'the session to come back',
    });
  });

  it('zooms with the keyboard, reset working inside the text box', async () => {
    const zoom = () => app.execute('return document.documentElement.style.zoom');
    await app.type('[data-testid="chat-item"]', KEY.ctrl + '=' + KEY.release);
    await app.waitFor(async () => (await zoom()) === '1.1', {
      what: 'zoom in',
    });
    assert.equal(await app.execute('return localStorage.getItem("kivoapi-zoom-level-v2")'), '1.1');
    await app.type('[data-testid="chat-input"]', KEY.ctrl + '0' + KEY.release);
    await app.waitFor(async () => (await zoom()) === '1', {
      what: 'zoom reset',
    });
  });

  it('connects, streams a Markdown answer with math, code and a diagram, and searches it', async () => {
    await app.click('[data-testid="account-connect"]');
    await app.waitFor(async () => (await count(app, '[data-testid="account-badge"]')) === 1, {
      what: 'the account to connect',
      timeout: 30000,
    });
    await send(app, 'show me markdown please');
    await app.waitFor(
      async () =>
        (await count(app, '[data-testid="message"][data-role="assistant"]')) === 1 &&
        (await count(app, '[data-testid="message"][data-streaming]')) === 0,
      { what: 'the answer to finish', timeout: 30000 },
    );
    const assistant = '[data-testid="message"][data-role="assistant"]';
    for (const [selector, what] of [
      [`${assistant} .katex`, 'typeset math'],
      [`${assistant} pre code.hljs`, 'a highlighted code block'],
      [`${assistant} .mermaid svg`, 'a drawn diagram'],
    ]) {
      await app.waitFor(async () => (await count(app, selector)) > 0, {
        what,
        timeout: 15000,
      });
    }
    await shot(app, 'answer');
    const answer = await app.text('[data-testid="message"][data-role="assistant"] .markdown-body');
    assert.ok(answer.length > 50, answer);

    const word = answer.split(/\s+/).find((w) => /^[A-Za-z]{6,}$/.test(w));
    await app.click('[data-testid="open-search"]');
    // The search screen's code loads on first use.
    await app.waitFor(async () => (await count(app, '[data-testid="search-input"]')) === 1, {
      what: 'the search screen',
    });
    await app.type('[data-testid="search-input"]', word + KEY.enter);
    await app.waitFor(async () => (await count(app, '[data-testid="search-result"]')) === 1, {
      what: 'a search result',
    });
    await app.click('[data-testid="search-result"]');
    await app.waitFor(async () => (await count(app, '[data-testid="chat-screen"]')) === 1);
  });

  it('stops a long answer, retries it and edits and resends the question', async () => {
    await startNewChat(app);
    await send(app, 'a long answer please');
    await app.waitFor(async () => (await count(app, '[data-streaming]')) === 1, {
      what: 'the answer to start',
      timeout: 15000,
    });
    await app.click('[data-testid="stop-all"]');
    await app.waitFor(async () => (await count(app, '[data-streaming]')) === 0, { what: 'stop' });
    const stopped = await app.text('[data-role="assistant"] .markdown-body');
    assert.doesNotMatch(stopped, /The end of the long answer/);

    // Message actions show on hover; a user reaches them with the pointer.
    const press = (selector) =>
      app.execute('document.querySelector(arguments[0]).click()', selector);
    await press('[data-role="assistant"] [data-testid="action-retry"]');
    await app.waitFor(async () => (await count(app, '[data-streaming]')) === 1, { what: 'retry' });
    await app.click('[data-testid="stop-all"]');
    await app.waitFor(async () => (await count(app, '[data-streaming]')) === 0);

    await press('[data-role="user"] [data-testid="action-edit"]');
    // Select the old text and type over it, then save.
    await app.execute('document.querySelector("[data-testid=inline-editor]").select()');
    await app.type('[data-testid="inline-editor"]', 'tell me about markdown');
    await app.click('[data-testid="save-resend"]');
    await app
      .waitFor(
        async () =>
          (await count(app, '[data-role="assistant"] .katex')) > 0 &&
          (await count(app, '[data-streaming]')) === 0,
        { what: 'the edited question to be answered', timeout: 30000 },
      )
      .catch(async (error) => {
        await shot(app, 'edit-failure');
        throw error;
      });
    assert.equal(await count(app, '[data-testid="message"][data-role="user"]'), 1);
    assert.match(await app.text('[data-role="user"]'), /tell me about markdown/);
  });

  it('runs typed commands without sending them', async () => {
    const items = await count(app, '[data-testid="chat-item"]');
    await send(app, ':new');
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === items + 1, {
      what: ':new',
    });
    assert.equal(await count(app, '[data-testid="message"]'), 0);
    await send(app, ':del');
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === items, {
      what: ':del',
    });
  });

  it('reorders sessions by dragging one onto another', async () => {
    const titles = () =>
      app.execute(
        'return [...document.querySelectorAll("[data-testid=chat-item]")].map(e => e.title)',
      );
    const before = await titles();
    assert.ok(before.length >= 3, 'needs three sessions');
    // The drag the user makes with the mouse, as the page receives it.
    const dropped = await app.execute(`
      const items = document.querySelectorAll('[data-testid=chat-item]');
      const data = new DataTransfer();
      const fire = (el, type) =>
        el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      fire(items[0], 'dragstart');
      fire(items[2], 'dragover');
      fire(items[2], 'drop');
      fire(items[0], 'dragend');
      return true;`);
    assert.equal(dropped, true);
    const expected = [before[1], before[2], before[0], ...before.slice(3)];
    await app.waitFor(async () => JSON.stringify(await titles()) === JSON.stringify(expected), {
      what: 'the dragged session at its new place',
    });
  });

  it('answers the chat screen shortcuts', async () => {
    const items = await count(app, '[data-testid="chat-item"]');
    await app.type('[data-testid="chat-input"]', KEY.ctrl + KEY.shift + 'o' + KEY.release);
    await app.waitFor(async () => (await count(app, '[data-testid="chat-item"]')) === items + 1, {
      what: 'Ctrl+Shift+O to open a new session',
    });

    // A session with messages: clearing the context shows the divider, again removes it.
    const opened = await app.execute(`
      const item = [...document.querySelectorAll('[data-testid=chat-item]')]
        .find((e) => !/^0 /.test(e.title.split('\\n')[1] ?? ''));
      item?.click();
      return !!item;`);
    assert.equal(opened, true);
    await app.waitFor(async () => (await count(app, '[data-testid="message"]')) > 0);
    await app.type('[data-testid="chat-input"]', KEY.ctrl + KEY.shift + KEY.backspace + KEY.release);
    await app.waitFor(async () => (await count(app, '[data-testid="context-cleared"]')) === 1, {
      what: 'Ctrl+Shift+Backspace to clear the context',
    });
    await app.type('[data-testid="chat-input"]', KEY.ctrl + KEY.shift + KEY.backspace + KEY.release);
    await app.waitFor(async () => (await count(app, '[data-testid="context-cleared"]')) === 0, {
      what: 'Ctrl+Shift+Backspace again to bring the context back',
    });

    await app.type('[data-testid="chat-item"]', KEY.shift + KEY.escape + KEY.release);
    await app.waitFor(
      async () =>
        (await app.execute('return document.activeElement?.dataset.testid ?? ""')) === 'chat-input',
      { what: 'Shift+Escape to focus the text box' },
    );
  });

  it('lays out a narrow window with the chat list in a drawer', async () => {
    const rect = await app.windowRect();
    await app.setWindowRect({ width: 560, height: 640 });
    try {
      await app.waitFor(async () => (await count(app, '[data-testid="sidebar"]')) === 0, {
        what: 'the sidebar to fold away',
      });
      assert.equal(await count(app, '[data-testid="sidebar-rail"]'), 1);
      await app.click('[data-testid="open-chat-list"]');
      await app.waitFor(async () => (await count(app, '[data-testid="chat-panel"]')) === 1);
      await shot(app, 'narrow-drawer');
      await app.click('[data-testid="chat-panel"] [data-testid="chat-item"]');
      await app.waitFor(async () => (await count(app, '[data-testid="chat-panel"]')) === 0);
    } finally {
      await app.setWindowRect({ width: rect.width, height: rect.height });
    }
  });
});
