// Windows outside the page, on the test display: xdotool for finding and driving them, and the
// window manager's part, which the display runs without: asking a window to close the way its
// close button does.
import { execFileSync } from 'node:child_process';

/** The save dialog and preview windows are outside the page: xdotool reaches them on the display. */
export function xdotool(env, ...args) {
  return execFileSync('xdotool', args, {
    env: { ...process.env, DISPLAY: env.display },
    encoding: 'utf8',
    timeout: 30000,
  }).trim();
}

// X11::Protocol speaks the display's protocol; the message is the one a close button sends.
const CLOSE_SCRIPT = `
  my $x = X11::Protocol->new($ENV{DISPLAY});
  my $window = $ARGV[0];
  my $event = $x->pack_event(
    name => 'ClientMessage', window => $window, type => $x->atom('WM_PROTOCOLS'), format => 32,
    data => pack('L5', $x->atom('WM_DELETE_WINDOW'), 0, 0, 0, 0));
  $x->SendEvent($window, 0, 0, $event);
  # A round trip: once it answers, the server has handled the event.
  $x->GetInputFocus;`;

/**
 * Asks the window `id` to close as a window manager's close button does (a WM_DELETE_WINDOW
 * client message to the client that made it); the test display runs no window manager to draw
 * that button.
 */
export function pressCloseButton(env, id) {
  execFileSync('perl', ['-MX11::Protocol', '-e', CLOSE_SCRIPT, String(Number(id))], {
    env: { ...process.env, DISPLAY: env.display },
    timeout: 30000,
  });
}
