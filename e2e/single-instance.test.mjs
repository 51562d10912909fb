// Starting the program again: on a data folder already in use the running window comes to the
// front and the new process leaves; another folder runs a second, independent program.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { APP, startEnvironment } from "./harness.mjs";

// The main window's title names the open chat before the program's name once a chat shows.
const TITLE = "KivoAPI Chat";

describe("one program per data folder", () => {
  let env;
  let programEnv;
  const children = new Set();

  function x(command, ...args) {
    return execFileSync(command, args, { env: programEnv, encoding: "utf8" });
  }

  /** The program's shown main windows (X ids as numbers). */
  function shownWindows(pid) {
    try {
      return x(
        "xdotool",
        "search",
        "--all",
        "--onlyvisible",
        "--pid",
        String(pid),
        "--name",
        `${TITLE}$`,
      )
        .split("\n")
        .filter(Boolean)
        .map(Number);
    } catch {
      return []; // xdotool exits non-zero when nothing matches
    }
  }

  /** The program window highest in the stacking order. */
  function topWindow() {
    for (const line of x("xwininfo", "-root", "-children").split("\n")) {
      const match = line.match(
        /^\s+(0x[0-9a-f]+) "[^"]*KivoAPI Chat": \("com\.kivoapi\.chat"/,
      );
      if (match) return Number(match[1]);
    }
    return null;
  }

  function start(dataDir, ...args) {
    const child = spawn(APP, ["--data-dir", dataDir, ...args], {
      env: programEnv,
      stdio: ["ignore", "ignore", "pipe"],
    });
    child.stderrText = "";
    child.stderr.on("data", (data) => (child.stderrText += data));
    child.exited = new Promise((done) =>
      child.once("exit", (code) => done(code)),
    );
    children.add(child);
    return child;
  }

  async function windowOf(child) {
    for (let i = 0; i < 150; i++) {
      const windows = shownWindows(child.pid);
      if (windows.length > 0) return windows;
      assert.equal(
        child.exitCode,
        null,
        `the program ended early: ${child.stderrText}`,
      );
      await sleep(100);
    }
    assert.fail("the program showed no window");
  }

  async function exitWithin(child, ms) {
    const code = await Promise.race([
      child.exited,
      sleep(ms).then(() => "still running"),
    ]);
    return { code, stderr: child.stderrText };
  }

  before(async () => {
    env = await startEnvironment();
    programEnv = {
      ...process.env,
      DISPLAY: env.display,
      ...(env.simulatorUrl ? { KIVOAPI_SERVICE_ORIGIN: env.simulatorUrl } : {}),
    };
    delete programEnv.WAYLAND_DISPLAY;
    delete programEnv.DESKTOP_STARTUP_ID;
  });

  after(async () => {
    for (const child of children)
      if (child.exitCode === null) child.kill("SIGKILL");
    await env?.stop();
  });

  it("brings the running window to the front on a second start, and runs apart on another folder", async () => {
    const folder = env.newDataDir();
    const first = start(folder);
    const [firstWindow] = await windowOf(first);

    const other = start(env.newDataDir());
    const [otherWindow] = await windowOf(other);
    x("xdotool", "windowraise", String(otherWindow));
    await sleep(200);
    assert.equal(topWindow(), otherWindow);

    const again = start(folder);
    assert.deepEqual(await exitWithin(again, 8000), { code: 0, stderr: "" });
    await sleep(300);
    assert.equal(
      topWindow(),
      firstWindow,
      "the first window came to the front",
    );
    assert.deepEqual(shownWindows(first.pid), [firstWindow]);
    assert.equal(first.exitCode, null);
    assert.equal(other.exitCode, null);

    // A screenshot run needs the folder to itself: it says so instead of showing the window.
    const picture = join(env.scratch, "busy.png");
    const shot = start(folder, "--screenshot", picture);
    const result = await exitWithin(shot, 12000);
    assert.equal(result.code, 1);
    assert.match(
      result.stderr,
      /another KivoAPI Chat is using .*give --data-dir another folder/,
    );
    assert.equal(existsSync(picture), false);
    assert.equal(first.exitCode, null);

    // Ended without a chance to tidy up: the next start takes the folder over.
    first.kill("SIGKILL");
    await first.exited;
    const next = start(folder);
    await windowOf(next);
    assert.equal(next.exitCode, null);
  });
});
