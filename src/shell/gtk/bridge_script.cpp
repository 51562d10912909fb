/*
 * Builds the page-side half of the bridge as one JavaScript text, by joining three fixed pieces
 * around two values supplied by the caller. When the script runs, calls from the page become JSON
 * messages carrying the key, and each returns the promise that the message handler gives back.
 * Events travel the other way, through a batch function that looks up listeners by event name. The
 * pieces are only valid JavaScript when joined in order, since each of the first two stops in the
 * middle of a statement.
 */
#include "shell/gtk/bridge_script.h"

namespace kivo::shell {

namespace {

// Ends just before the key's value. The early return leaves the page untouched when the message
// handler is absent or the host object is already defined.
constexpr const char* kScriptHead = R"JS((() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kivoapi;
  if (!handler || window.__KIVOAPI_HOST__) return;
  const postMessage = handler.postMessage.bind(handler);
  const KEY = )JS";

// Ends the key's statement and leaves the freeze call open for the config object.
constexpr const char* kScriptMiddle = R"JS(;
  const CONFIG = Object.freeze()JS";

// Listeners are stored by number, so one function registered twice gets two entries, each removed
// on its own. Delivery walks a copy, so a handler may unsubscribe while it runs, and one that
// throws does not stop the rest. Of the auxclick events only button 1 passes: a right click,
// button 2, is left alone.
constexpr const char* kScriptTail = R"JS();
  const send = (kind, name, args) =>
    postMessage(JSON.stringify({ key: KEY, kind, name, args: args === undefined ? {} : args }));
  const listeners = new Map();
  let nextListener = 1;
  const deliver = (event, payload) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const entry of [...set.values()]) {
      try {
        entry({ event, payload });
      } catch (error) {
        console.error('[Host] event handler failed', error);
      }
    }
  };
  // The host hands over the events waiting together as JSON text: [[event, payload], ...].
  Object.defineProperty(window, '__KIVOAPI_EVENTS__', {
    value: (batch) => {
      for (const [event, payload] of JSON.parse(batch)) deliver(event, payload);
    },
  });
  const host = {
    invoke: (name, args) => send('invoke', String(name), args),
    listen: (event, handler) => {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Map());
      const id = nextListener++;
      listeners.get(name).set(id, handler);
      return Promise.resolve(() => {
        const set = listeners.get(name);
        if (set) set.delete(id);
      });
    },
    dialog: { save: (options) => send('facility', 'dialog.save', options || {}) },
    fs: {
      writeTextFile: (path, contents) =>
        send('facility', 'fs.writeTextFile', { path, contents: String(contents) }).then(() => undefined),
      writeBinaryFile: (path, bytes) =>
        send('facility', 'fs.writeBinaryFile', { path, bytes: Array.from(bytes) }).then(() => undefined),
      readBinaryFile: (path) =>
        send('facility', 'fs.readBinaryFile', { path }).then((bytes) => new Uint8Array(bytes)),
    },
    http: { request: (options) => send('facility', 'http.request', options || {}) },
    clipboard: {
      writeText: (text) => send('facility', 'clipboard.writeText', { text: String(text) }).then(() => undefined),
    },
    preview: {
      open: (options) => send('facility', 'preview.open', options || {}),
      close: (id) => send('facility', 'preview.close', { id }),
    },
    config: CONFIG,
  };
  Object.defineProperty(window, '__KIVOAPI_HOST__', { value: Object.freeze(host), enumerable: true });
  // The window itself opens no web page: a web link the user clicks in this frame goes to the
  // system browser from here. This script runs in the top frame only and alone holds the key,
  // so a click inside a frame of the page opens nothing.
  const openClickedLink = (event) => {
    if (!event.isTrusted || event.defaultPrevented) return;
    if (event.button !== (event.type === 'auxclick' ? 1 : 0)) return;
    const link = event.composedPath().find(
      (node) => node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement,
    );
    if (!link || !/^https?:/i.test(link.href)) return;
    event.preventDefault();
    send('invoke', 'open_browser', { url: link.href }).catch((error) =>
      console.error('[Host] opening a link failed', error),
    );
  };
  window.addEventListener('click', openClickedLink, true);
  window.addEventListener('auxclick', openClickedLink, true);
})();
)JS";

}  // namespace

std::string bridgeScript(const std::string& keyJson, const std::string& configJson) {
  // Both values go in unescaped, so the key must bring its own quotes: "ab" and {"a":1} give const
  // KEY = "ab"; and Object.freeze({"a":1}).
  return std::string(kScriptHead) + keyJson + kScriptMiddle + configJson + kScriptTail;
}

}  // namespace kivo::shell
