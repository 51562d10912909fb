// The road of one message through the real program and the simulator: connecting the account,
// the model list, a streamed answer that is stored, a stopped answer and a failed one.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { readIndexedDb, startEnvironment } from './harness.mjs';

async function stored(app, key) {
  const { value } = await readIndexedDb(app, 'keyval-store', 'keyval', key);
  return value ? JSON.parse(value).state : null;
}

async function currentMessages(app) {
  const chat = await stored(app, 'chat-marlo-store');
  return chat ? chat.sessions[chat.currentSessionIndex].messages : [];
}

const text = (message) =>
  typeof message.content === 'string'
    ? message.content
    : (message.content.find((p) => p.type === 'text')?.text ?? '');

async function send(app, words) {
  await app.type('[data-testid="chat-input"]', words);
  await app.click('[data-testid="chat-send"]');
}

/** Waits until the stored exchange for `words` has a finished reply, and returns the pair. */
async function finishedExchange(app, words, timeout = 20000) {
  let pair;
  await app.waitFor(
    async () => {
      const messages = await currentMessages(app);
      const index = messages.findLastIndex((m) => m.role === 'user' && text(m).includes(words));
      const reply = messages[index + 1];
      if (index < 0 || !reply || reply.streaming) return false;
      pair = { user: messages[index], reply };
      return true;
    },
    { what: `the answer to "${words}"`, timeout, interval: 200 },
  );
  return pair;
}

describe('the conversation pipeline', () => {
  let environment;
  let app;

  before(async () => {
    environment = await startEnvironment();
    app = await environment.launch();
  });

  after(async () => {
    await environment?.stop();
  });

  it('connects the account through the browser and loads the models', async () => {
    await app.waitFor(
      () => app.execute('return !!document.querySelector(\'[data-testid="account-connect"]\')'),
      { what: 'the connect button' },
    );
    await app.click('[data-testid="account-connect"]');
    await app.waitFor(async () => (await stored(app, 'access-control'))?.kivoapiToken?.length > 0, {
      what: 'the stored token',
      timeout: 20000,
    });
    const access = await stored(app, 'access-control');
    assert.ok(access.kivoapiUser?.email, 'the signed-in user is stored');
    await app.waitFor(
      async () =>
        (await stored(app, 'app-config'))?.models?.some(
          (m) => m.provider?.id === 'kivoapi' && m.name === 'claude-haiku-5-5' && m.available,
        ),
      { what: 'the service models', timeout: 10000 },
    );
  });

  it('stores a streamed answer', async () => {
    await send(app, 'Hello from the end-to-end test');
    const { user, reply } = await finishedExchange(app, 'Hello from the end-to-end test');
    assert.equal(user.isError, undefined);
    assert.equal(reply.isError, undefined);
    assert.match(text(reply), /You said: "Hello from the end-to-end test"/);
  });

  it('keeps the partial text of a stopped answer', async () => {
    await send(app, 'a long answer please');
    await app.waitFor(
      async () => {
        const messages = await currentMessages(app);
        const reply = messages.at(-1);
        return reply?.role === 'assistant' && reply.streaming && text(reply).length > 50;
      },
      { what: 'the long answer to start', timeout: 20000, interval: 100 },
    );
    await app.click('[data-testid="stop-all"]');
    const { reply } = await finishedExchange(app, 'a long answer please', 5000);
    const partial = text(reply);
    assert.ok(partial.length > 50, 'the partial text is kept');
    assert.equal(reply.isError, undefined);
    await new Promise((r) => setTimeout(r, 1000));
    const again = (await currentMessages(app)).at(-1);
    assert.equal(text(again), partial, 'nothing arrives after the stop');
  });

  it('marks a failed request failed, both messages', async () => {
    await send(app, 'empty stream please');
    await finishedExchange(app, 'empty stream please');
    // The empty-answer report follows the finish by one frame.
    await app.waitFor(async () => (await currentMessages(app)).at(-1).isError === true, {
      what: 'the failure mark',
    });
    const [user, reply] = (await currentMessages(app)).slice(-2);
    assert.equal(user.isError, true);
    assert.equal(reply.isError, true);
    assert.match(text(reply), /empty response from server/);

    await send(app, 'And after the failure');
    const next = await finishedExchange(app, 'And after the failure');
    assert.equal(next.reply.isError, undefined);
  });
});
