import assert from "node:assert/strict";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, makeSandbox, waitFor } from "./harness/app.mjs";

describe("messages the page cannot or should not send", () => {
  let app;
  before(async () => {
    app = await App.launch();
  });
  after(() => app.close());

  test("a malformed message straight to the handler is answered with an error; the app lives on", async () => {
    const replies = await app.session.executeAsync(`
      const done = arguments[0];
      const channel = window.webkit.messageHandlers.fernleaf;
      const messages = [
        { kind: 5 }, { kind: null }, { kind: ["invoke"] }, 42, null,
        "not json", '{"kind":5}', '{"kind":"invoke","cmd":5}', '{"kind":"invoke","cmd":"list_workspaces","args":5}',
        '{"kind":"invoke","cmd":"read_note","args":{"folder":' + "[".repeat(100000) + "]".repeat(100000) + "}}",
      ];
      Promise.all(messages.map((message) => {
        try {
          return Promise.resolve(channel.postMessage(message)).then(
            (reply) => JSON.parse(reply.join("")).error ?? "no error", (error) => "rejected: " + error);
        } catch (error) {
          return "threw: " + error;
        }
      })).then(done);`);
    assert.equal(replies.length, 10);
    for (const reply of replies) {
      assert.equal(typeof reply, "string");
      assert.match(reply, /^(The page sent|The arguments of command)[^]*\.$/);
    }
    assert.equal(app.process.exitCode, null);
    assert.deepEqual(await app.invoke("list_workspaces", {}), { ok: [] });
  });

  test("invoke settles at once, with a message, for arguments that cannot be sent", async () => {
    const outcomes = await app.session.executeAsync(`
      const done = arguments[0];
      const cyclic = { folder: "/x" };
      cyclic.self = cyclic;
      let deep = "/x";
      for (let i = 0; i < 100000; i++) deep = [deep];
      const attempts = [
        ["read_note", { folder: () => 1, path: "a.md" }],
        ["read_note", { folder: 10n, path: "a.md" }],
        ["read_note", cyclic],
        ["read_note", { folder: deep, path: "a.md" }],
        ["list_workspaces", 5],
        ["list_workspaces", ["x"]],
      ];
      const timeout = new Promise((settle) => setTimeout(() => settle("never settled"), 2000));
      Promise.all(attempts.map(([cmd, args]) =>
        Promise.race([window.__FERNLEAF__.invoke(cmd, args).then(() => "resolved", (error) => error.code + ": " + error.message), timeout])))
        .then(done);`);
    for (const outcome of outcomes) assert.match(outcome, /^invalid_request: Fernleaf could not send this request: .+\.$/);
    assert.match(outcomes[0], /function/);
    assert.match(outcomes[1], /BigInt/);
    assert.match(outcomes[3], /nested more than 511 levels/);
    assert.deepEqual(await app.invoke("switch_workspace", { path: 5 }), {
      error: "invalid args `path` for command `switch_workspace`: invalid type: integer `5`, expected a string",
      code: "invalid_args",
    });
  });
});

describe("a damaged folder list", () => {
  let app;
  let config;
  before(async () => {
    const sandbox = makeSandbox();
    config = join(sandbox.config, "app.fernleaf.desktop");
    mkdirSync(config, { recursive: true });
    writeFileSync(join(config, "workspace.json"), '{"active":"/a","folders":[{"path":"/a","na');
    app = await App.launch({ sandbox });
  });
  after(() => app.close());

  test("is set aside, named once in the notice, and the app starts with no folders", async () => {
    const kept = await waitFor(() => readdirSync(config).find((name) => name.startsWith("workspace.json.damaged-")),
      { what: "the damaged file to be set aside" });
    assert.match(kept, /^workspace\.json\.damaged-\d{8}T\d{6}Z$/);
    assert.equal(readFileSync(join(config, kept), "utf8"), '{"active":"/a","folders":[{"path":"/a","na');
    const notice = await waitFor(
      () => app.session.execute("const n = document.querySelector('.notice-message'); return n && n.textContent"),
      { what: "the notice" });
    assert.equal(notice, "Your folder list could not be read, so Fernleaf started without it. " +
      `The damaged file was kept as ${join(config, kept)}.`);
    assert.deepEqual(await app.invoke("list_workspaces", {}), { ok: [] });
    assert.deepEqual(await app.invoke("restore_workspace", {}), { ok: null });
  });
});
