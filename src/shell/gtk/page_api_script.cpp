#include "shell/gtk/page_api_script.hpp"

namespace fernleaf::gtk {

// The page talks to the shell through one script message handler with reply.
// Replies are JSON text {"ok": value} or {"error": message}; invoke rejects
// with the message string itself. The shell delivers events and close
// requests by calling the frozen __FERNLEAF_DELIVER__ function.
const char* const kPageApiScript = R"JS(
(() => {
  "use strict";
  if (window.__FERNLEAF__) return;
  const channel = window.webkit.messageHandlers.fernleaf;
  const post = (message) => channel.postMessage(message);
  const listeners = new Map();
  const closeHandlers = new Set();

  const run = (handler, value) => {
    try { handler(value); } catch (error) { console.error(error); }
  };
  const deliverEvent = (event, payload) => {
    const handlers = listeners.get(event);
    if (handlers) for (const handler of [...handlers]) run(handler, payload);
  };
  const messageOf = (error) =>
    typeof error === "string" ? error : String((error && error.message) || error);

  const api = {
    invoke(cmd, args) {
      return post({ kind: "invoke", cmd: String(cmd), args: args === undefined ? {} : args }).then(
        (reply) => {
          const parsed = JSON.parse(reply);
          if (Object.prototype.hasOwnProperty.call(parsed, "error")) throw parsed.error;
          return parsed.ok;
        },
        (error) => { throw messageOf(error); });
    },
    listen(event, handler) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = (payload) => handler(payload);
      listeners.get(name).add(entry);
      return Promise.resolve(() => { listeners.get(name).delete(entry); });
    },
    emit(event, payload) {
      const name = String(event);
      const value = payload === undefined ? null : JSON.parse(JSON.stringify(payload));
      return new Promise((resolve) => {
        setTimeout(() => { deliverEvent(name, value); resolve(); }, 0);
      });
    },
    onCloseRequested(handler) {
      const entry = (event) => handler(event);
      closeHandlers.add(entry);
      return Promise.resolve(() => { closeHandlers.delete(entry); });
    },
    destroyWindow() {
      return post({ kind: "destroy-window" }).then(() => undefined, (error) => { throw messageOf(error); });
    },
  };

  // The window's close button: the page may cancel the default close.
  const closeRequested = () => {
    let prevented = false;
    const event = Object.freeze({ preventDefault() { prevented = true; } });
    for (const handler of [...closeHandlers]) run(handler, event);
    if (!prevented) api.destroyWindow();
  };

  const deliver = (kind, event, payload) => {
    if (kind === "event") deliverEvent(event, payload);
    else if (kind === "close-requested") closeRequested();
  };

  Object.defineProperty(window, "__FERNLEAF_DELIVER__", { value: Object.freeze(deliver) });
  Object.defineProperty(window, "__FERNLEAF__", { value: Object.freeze(api), enumerable: true });
})();
)JS";

}  // namespace fernleaf::gtk
