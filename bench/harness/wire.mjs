// Counting what the page sends the backend, through the real window: every
// command the page posts (each one request and one reply, with the reply's
// size and when it arrived), the events the backend delivers, and the walks
// of the notes folder. The write-path and file-actions benchmarks share it.
//
// The page is counted by wrapping the web view's message handler that the
// page-side API posts to, so the count is of real messages, whatever the
// build.

import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { waitFor } from "../../tests/e2e/harness/app.mjs";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const BIG_REPLY = 64 * 1024;

const COUNTER = `
  if (window.__wire) return true;
  const wire = (window.__wire = { requests: [], events: [] });
  const handler = window.webkit.messageHandlers.fernleaf;
  const original = handler.postMessage;
  const counted = function (text) {
    let cmd = "?";
    try { const message = JSON.parse(text); cmd = message.cmd ?? message.kind; } catch {}
    const entry = { cmd, bytes: 0, at: performance.now() };
    wire.requests.push(entry);
    return Promise.resolve(original.call(this, text)).then((reply) => {
      entry.bytes = Array.isArray(reply) ? reply.reduce((sum, piece) => sum + piece.length, 0) : String(reply).length;
      entry.answered = performance.now();
      return reply;
    });
  };
  try { handler.postMessage = counted; } catch {}
  if (handler.postMessage !== counted) Object.getPrototypeOf(handler).postMessage = counted;
  for (const event of ["notes-changed", "todo-changed"]) {
    window.__FERNLEAF__.listen(event, () => wire.events.push({ event, at: performance.now() }));
  }
  return true;
`;

export async function installCounter(app) {
  await app.session.execute(COUNTER);
  await app.session.executeAsync("const done = arguments[0]; window.__FERNLEAF__.invoke('list_workspaces', {}).then(done, done);");
  const seen = await app.session.execute("return window.__wire.requests.length");
  if (seen < 1) throw new Error("the message handler could not be wrapped: nothing would be counted");
}

// Resolves once no request was sent or answered and no event came for `settleMs`.
export async function quiet(app, settleMs, timeoutMs = 600000) {
  const last = () =>
    app.session.execute(`const w = window.__wire;
      return Math.max(0, ...w.requests.map((r) => r.answered ?? performance.now()), ...w.events.map((e) => e.at));`);
  await waitFor(async () => (await app.session.execute("return performance.now()")) - (await last()) >= settleMs, {
    timeoutMs,
    intervalMs: 200,
    what: "the page to go quiet",
  });
}

// Counts the walks of the notes folder: opens of `folder`, a sub-folder that
// only a walk enters, seen by an inotify watch (folder_opens.py).
export function watchWalks(folder) {
  const child = spawn("python3", ["-B", join(ROOT, "bench", "harness", "folder_opens.py"), folder], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const state = { opens: 0, ready: null, stop: () => child.kill() };
  state.ready = new Promise((ready) => {
    createInterface({ input: child.stdout }).on("line", (line) => {
      if (line === "ready") ready();
      else state.opens++;
    });
  });
  return state;
}

// What `action` cost on the wire, from a quiet page until the page is quiet
// again; `action` answers more figures of its own to report beside them.
export async function measure(app, walks, settleMs, action) {
  await quiet(app, settleMs);
  await app.session.execute("window.__wire.requests = []; window.__wire.events = [];");
  const walksBefore = walks.opens;
  const extra = await action();
  await quiet(app, settleMs);
  const { requests, events } = await app.session.execute("return window.__wire");
  const byCommand = {};
  for (const { cmd } of requests) byCommand[cmd] = (byCommand[cmd] ?? 0) + 1;
  return {
    roundTrips: requests.length,
    byCommand,
    walks: walks.opens - walksBefore,
    bigReplies: requests.filter((r) => r.bytes > BIG_REPLY).length,
    replyBytes: requests.reduce((sum, r) => sum + r.bytes, 0),
    events: events.length,
    ...extra,
  };
}
