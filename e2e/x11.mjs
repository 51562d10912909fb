// Windows outside the page, on the test display: xdotool for finding and driving them, and the
// window manager's part, which the display runs without: asking a window to close the way its
// close button does.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createConnection } from 'node:net';

/** The save dialog and preview windows are outside the page: xdotool reaches them on the display. */
export function xdotool(env, ...args) {
  return execFileSync('xdotool', args, {
    env: { ...process.env, DISPLAY: env.display },
    encoding: 'utf8',
    timeout: 30000,
  }).trim();
}

/**
 * Asks the window `id` to close as a window manager's close button does (a WM_DELETE_WINDOW
 * client message); the test display runs no window manager to draw that button. Speaks the few
 * X11 requests it needs over the display's local socket.
 */
export async function pressCloseButton(env, id) {
  const socket = createConnection(`/tmp/.X11-unix/X${env.display.slice(1)}`);
  let buffer = Buffer.alloc(0);
  let wake = () => {};
  socket.on('data', (data) => {
    buffer = Buffer.concat([buffer, data]);
    wake();
  });
  const read = async (size) => {
    while (buffer.length < size) await new Promise((resolveData) => (wake = resolveData));
    const bytes = buffer.subarray(0, size);
    buffer = buffer.subarray(size);
    return bytes;
  };
  try {
    await new Promise((resolveOpen, reject) =>
      socket.once('connect', resolveOpen).once('error', reject),
    );
    const setup = Buffer.alloc(12);
    setup.write('l', 0); // little-endian
    setup.writeUInt16LE(11, 2);
    socket.write(setup);
    const head = await read(8);
    assert.equal(head[0], 1, 'the display refused the connection');
    await read(head.readUInt16LE(6) * 4);
    const atom = async (name) => {
      const padded = Math.ceil(name.length / 4) * 4;
      const request = Buffer.alloc(8 + padded);
      request[0] = 16; // InternAtom
      request.writeUInt16LE(2 + padded / 4, 2);
      request.writeUInt16LE(name.length, 4);
      request.write(name, 8, 'latin1');
      socket.write(request);
      const reply = await read(32);
      assert.equal(reply[0], 1, `no atom ${name}`);
      return reply.readUInt32LE(8);
    };
    const protocols = await atom('WM_PROTOCOLS');
    const deleteWindow = await atom('WM_DELETE_WINDOW');
    const request = Buffer.alloc(44);
    request[0] = 25; // SendEvent, to the client that made the window
    request.writeUInt16LE(11, 2);
    request.writeUInt32LE(Number(id), 4);
    request[12] = 33; // ClientMessage
    request[13] = 32; // format
    request.writeUInt32LE(Number(id), 16);
    request.writeUInt32LE(protocols, 20);
    request.writeUInt32LE(deleteWindow, 24);
    await new Promise((resolveWrite) => socket.write(request, resolveWrite));
    // A GetInputFocus round trip: once it answers, the server has handled the event.
    const sync = Buffer.alloc(4);
    sync[0] = 43;
    sync.writeUInt16LE(1, 2);
    socket.write(sync);
    const answer = await read(32);
    assert.equal(answer[0], 1, 'the display refused the close message');
  } finally {
    socket.destroy();
  }
}
