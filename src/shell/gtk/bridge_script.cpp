#include "shell/gtk/bridge_script.h"

namespace kivo::shell {

namespace {

constexpr const char* kScriptHead = R"JS((() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kivoapi;
  if (!handler || window.__KIVOAPI_HOST__) return;
  const postMessage = handler.postMessage.bind(handler);
  const KEY = )JS";

constexpr const char* kScriptMiddle = R"JS(;
  const CONFIG = Object.freeze()JS";

constexpr const char* kScriptTail = R"JS();
  const send = (kind, name, args) =>
    postMessage(JSON.stringify({ key: KEY, kind, name, args: args === undefined ? {} : args }));
  const listeners = new Map();
  let nextListener = 1;
  Object.defineProperty(window, '__KIVOAPI_EVENT__', {
    value: (event, payload) => {
      const set = listeners.get(event);
      if (!set) return;
      for (const entry of [...set.values()]) {
        try {
          entry({ event, payload });
        } catch (error) {
          console.error('[Host] event handler failed', error);
        }
      }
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
    config: CONFIG,
  };
  Object.defineProperty(window, '__KIVOAPI_HOST__', { value: Object.freeze(host), enumerable: true });
})();
)JS";

}  // namespace

std::string bridgeScript(const std::string& keyJson, const std::string& configJson) {
  return std::string(kScriptHead) + keyJson + kScriptMiddle + configJson + kScriptTail;
}

}  // namespace kivo::shell
