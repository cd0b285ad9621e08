import assert from "node:assert/strict";
import { readFileSync, statSync, symlinkSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, sleep, waitFor } from "./harness/app.mjs";

describe("the window on a first run", () => {
  let app;
  before(async () => {
    app = await App.launch();
  });
  after(() => app.close());

  test("shows the embedded page titled Fernleaf at 1280 x 820", async () => {
    assert.equal(await app.session.title(), "Fernleaf");
    const page = await app.session.execute(
      "return { href: location.href, width: innerWidth, height: innerHeight, rendered: !!document.querySelector('#root *') }",
    );
    assert.match(page.href, /^fernleaf:\/\/localhost\//);
    assert.deepEqual([page.width, page.height], [1280, 820]);
    assert.ok(page.rendered, "the interface rendered into #root");
    await app.screenshot("startup-window");
  });

  test("refuses an inline script: the security policy header is applied", async () => {
    const outcome = await app.session.executeAsync(`
      const done = arguments[0];
      let violation = null;
      document.addEventListener("securitypolicyviolation", (e) => { violation = e.violatedDirective; });
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true";
      document.body.appendChild(script);
      setTimeout(() => done({ ran: window.__inlineRan === true, violation }), 200);`);
    assert.equal(outcome.ran, false);
    assert.match(outcome.violation ?? "", /script-src/);
  });

  test("cannot navigate away from its own origin", async () => {
    await app.session.execute("location.href = 'https://example.org/'");
    await sleep(300);
    assert.match(await app.session.execute("return location.href"), /^fernleaf:\/\/localhost\//);
  });

  test("answers the registry commands with nothing registered", async () => {
    assert.deepEqual(await app.invoke("list_workspaces", {}), { ok: [] });
    assert.deepEqual(await app.invoke("restore_workspace", {}), { ok: null });
    assert.deepEqual(await app.invoke("switch_workspace", { path: "/nowhere" }), {
      error: "No notes folders have been added yet.",
      code: "not_found",
    });
    assert.ok(statSync(join(app.sandbox.config, "app.fernleaf.desktop")).isDirectory());
  });

  test("fails unknown commands and bad arguments with their messages", async () => {
    assert.deepEqual(await app.invoke("open_note", {}), {
      error: "Command open_note not found",
      code: "unknown_command",
    });
    assert.deepEqual(await app.invoke("list_notes", { folder: "/x" }), {
      error: "command list_notes missing required key query",
      code: "invalid_args",
    });
    assert.deepEqual(await app.invoke("read_note", { folder: "/x", path: 5 }), {
      error: "invalid args `path` for command `read_note`: invalid type: integer `5`, expected a string",
      code: "invalid_args",
    });
    assert.deepEqual(await app.invoke("read_note", { folder: "/x", path: "a.md" }), {
      error: "Open a notes folder first.",
      code: "no_folder",
    });
  });
});

describe("choosing a notes folder", () => {
  let app;
  before(async () => {
    app = await App.launch();
  });
  after(() => app.close());

  test("registers the folder's canonical path in the current shape", async () => {
    const real = join(app.sandbox.notes, "Real Notes");
    mkdirSync(real);
    const link = join(app.sandbox.root, "link-to-notes");
    symlinkSync(real, link);
    app.chooseNext(link);

    const chosen = await app.invoke("choose_workspace", {});
    assert.deepEqual(chosen, { ok: { path: real, name: "Real Notes" } });
    const file = join(app.sandbox.config, "app.fernleaf.desktop", "workspace.json");
    assert.equal(
      readFileSync(file, "utf8"),
      JSON.stringify({ active: real, folders: [{ path: real, name: "Real Notes" }] }),
    );
    assert.equal(statSync(file).mode & 0o777, 0o600);
    assert.deepEqual(await app.invoke("list_workspaces", {}), { ok: [{ path: real, name: "Real Notes" }] });
  });

  test("a cancelled chooser answers null and changes nothing", async () => {
    app.chooseNext(null);
    assert.deepEqual(await app.invoke("choose_workspace", {}), { ok: null });
    assert.equal((await app.invoke("list_workspaces", {})).ok.length, 1);
  });
});

describe("quitting", () => {
  test("SIGTERM asks the page to close; it destroys the window and the process ends with status 0", async () => {
    const app = await App.launch();
    try {
      // A close request that arrives while start-up's restore still runs is
      // ignored by the page, so wait until the home page has settled.
      await waitFor(() => app.session.execute("return document.body.innerText.includes('Your folders')"), {
        what: "the home page",
      });
      await sleep(300);
      process.kill(app.pid, "SIGTERM");
      const { code, signal } = await Promise.race([
        app.exited,
        sleep(10000).then(() => ({ code: "still running" })),
      ]);
      assert.equal(signal, null);
      assert.equal(code, 0);
    } finally {
      await app.close();
    }
  });
});
