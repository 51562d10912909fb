// A W3C WebDriver session over fetch: just the commands the end-to-end tests
// use, against WebKitWebDriver.

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(command, status, value) {
    super(`${command}: ${value?.error ?? status}: ${value?.message ?? ''}`);
    this.value = value;
  }
}

// No command may hang a test run: a program that cannot start answers nothing at all.
const COMMAND_TIMEOUT_MS = 120000;

async function call(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json().catch(() => ({}));
  if (!response.ok) throw new WebDriverError(`${method} ${path}`, response.status, json.value);
  return json.value;
}

export class Session {
  static async create(driverUrl, capabilities) {
    const value = await call(driverUrl, 'POST', '/session', {
      capabilities: { alwaysMatch: capabilities },
    });
    return new Session(driverUrl, value.sessionId);
  }

  constructor(driverUrl, id) {
    this.driverUrl = driverUrl;
    this.id = id;
  }

  cmd(method, path, body) {
    return call(this.driverUrl, method, `/session/${this.id}${path}`, body);
  }

  title() {
    return this.cmd('GET', '/title');
  }

  url() {
    return this.cmd('GET', '/url');
  }

  navigate(url) {
    return this.cmd('POST', '/url', { url });
  }

  execute(script, ...args) {
    return this.cmd('POST', '/execute/sync', { script, args });
  }

  /** Runs an async script body; it ends by calling `done(value)`. */
  executeAsync(body, ...args) {
    const script = `const done = arguments[arguments.length - 1];\n${body}`;
    return this.cmd('POST', '/execute/async', { script, args });
  }

  /** Invokes a host command; answers {ok, value} or {ok: false, error}. */
  invoke(name, args) {
    return this.executeAsync(
      `window.__KIVOAPI_HOST__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error && error.message ? error.message : error) }));`,
      name,
      args,
    );
  }

  async find(selector) {
    const value = await this.cmd('POST', '/element', { using: 'css selector', value: selector });
    return value[ELEMENT];
  }

  async click(selector) {
    const id = await this.find(selector);
    return this.cmd('POST', `/element/${id}/click`, {});
  }

  async type(selector, text) {
    const id = await this.find(selector);
    const element = { [ELEMENT]: id };
    const valueOf = () => this.execute('return arguments[0].value ?? null', element);
    const before = await valueOf();
    try {
      return await this.cmd('POST', `/element/${id}/value`, { text });
    } catch (error) {
      // WebKitWebDriver has been seen to fail a key sequence with an empty "unknown error"
      // before typing anything; once more then, but never over keys that did arrive.
      if (error?.value?.error !== 'unknown error' || (await valueOf()) !== before) throw error;
      await new Promise((r) => setTimeout(r, 200));
      return this.cmd('POST', `/element/${id}/value`, { text });
    }
  }

  async text(selector) {
    const id = await this.find(selector);
    return this.cmd('GET', `/element/${id}/text`);
  }

  async screenshot() {
    return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64');
  }

  windowRect() {
    return this.cmd('GET', '/window/rect');
  }

  setWindowRect(rect) {
    return this.cmd('POST', '/window/rect', rect);
  }

  /** Polls `predicate` (async) until it answers truthy; `what` may be a function, read at the end. */
  async waitFor(predicate, { timeout = 10000, interval = 100, what = 'condition' } = {}) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      try {
        last = await predicate();
        if (last) return last;
      } catch (error) {
        last = error;
      }
      await new Promise((r) => setTimeout(r, interval));
    }
    const described = typeof what === 'function' ? what() : what;
    throw new Error(`timed out waiting for ${described} (last: ${last})`);
  }

  async close() {
    await call(this.driverUrl, 'DELETE', `/session/${this.id}`).catch(() => {});
  }
}
