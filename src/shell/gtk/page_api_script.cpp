#include "shell/gtk/page_api_script.hpp"

namespace fernleaf::gtk {

// The page talks to the shell through one script message handler with reply.
// Requests are JSON text, {"kind":"invoke","cmd":…,"args":{…}} or
// {"kind":"destroy-window"}: arguments JSON cannot carry (a function, a
// BigInt, a cycle, nesting deeper than the shell accepts) are refused here at
// once, so every invoke settles. Replies are the JSON text {"ok": value} or
// {"error": message, "code": code}, cut into an array of pieces; invoke
// rejects with a frozen {code, message} whose text form is the message. The shell delivers events and close requests by
// calling the frozen __FERNLEAF_DELIVER__ function.
const char* const kPageApiScript = R"JS(
(() => {
  "use strict";
  if (window.__FERNLEAF__) return;
  const channel = window.webkit.messageHandlers.fernleaf;
  const post = (text) => {
    try {
      return Promise.resolve(channel.postMessage(text));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  // The shell refuses messages nested deeper than 512 levels; the message
  // itself is one of them.
  const MAX_DEPTH = 511;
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
  // What invoke rejects with: the kind of failure, and the text to show.
  const failure = (code, message) =>
    Object.freeze({ code: String(code), message: String(message), toString() { return this.message; } });
  const asFailure = (error) =>
    error && typeof error === "object" && typeof error.code === "string" ? error : failure("io", messageOf(error));
  const sentence = (text) => (/[.!?]$/.test(text) ? text : text + ".");

  // The arguments as JSON text; throws, with the reason, what cannot be sent.
  const argsText = (args) => {
    if (args === undefined) return "{}";
    if (typeof args !== "object" || args === null || Array.isArray(args)) {
      throw new TypeError("the arguments must be an object.");
    }
    const depths = new WeakMap();
    return JSON.stringify(args, function (key, value) {
      const kind = typeof value;
      if (kind === "function") throw new TypeError("a function cannot be sent.");
      if (kind === "symbol") throw new TypeError("a symbol cannot be sent.");
      if (kind === "bigint") throw new TypeError("a BigInt cannot be sent.");
      if (kind === "object" && value !== null) {
        // Replacer calls come parent first, so the holder's depth is known.
        const depth = (depths.get(this) || 0) + 1;
        if (depth > MAX_DEPTH) throw new RangeError(`the arguments are nested more than ${MAX_DEPTH} levels deep.`);
        depths.set(value, depth);
      }
      return value;
    });
  };
  const decodeReply = (reply) => {
    const parsed = JSON.parse(reply.join(""));
    if (Object.prototype.hasOwnProperty.call(parsed, "error")) throw failure(parsed.code || "io", parsed.error);
    return parsed.ok;
  };

  const api = {
    invoke(cmd, args) {
      let text;
      try {
        text = `{"kind":"invoke","cmd":${JSON.stringify(String(cmd))},"args":${argsText(args)}}`;
      } catch (error) {
        return Promise.reject(failure("invalid_request", "Fernleaf could not send this request: " + sentence(messageOf(error))));
      }
      return post(text).then(decodeReply).catch((error) => { throw asFailure(error); });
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
      let value;
      try {
        value = payload === undefined ? null : JSON.parse(JSON.stringify(payload));
      } catch (error) {
        return Promise.reject("Fernleaf could not send this event: " + sentence(messageOf(error)));
      }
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
      return post('{"kind":"destroy-window"}').then(() => undefined, (error) => { throw messageOf(error); });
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
