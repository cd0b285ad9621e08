import assert from "node:assert/strict";
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, sleep, waitFor } from "./harness/app.mjs";

describe("the note store through the window", () => {
  let app;
  let folder;
  before(async () => {
    app = await App.launch();
    folder = app.sandbox.notes;
    mkdirSync(join(folder, "Projects"));
    writeFileSync(join(folder, "Ideas.md"), "\uFEFF# Ideas\r\n  Our plan for Q3\r\n");
    writeFileSync(join(folder, "Projects", "PLAN.md"), "nothing here\n");
    writeFileSync(join(folder, "scan.pdf"), "%PDF-1.4\n");
    app.chooseNext(folder);
    assert.deepEqual((await app.invoke("choose_workspace", {})).ok?.path, folder);
  });
  after(() => app.close());

  test("reads a note byte for byte with its revision", async () => {
    const { ok: note } = await app.invoke("read_note", { folder, path: "Ideas.md" });
    assert.equal(note.content, "\uFEFF# Ideas\r\n  Our plan for Q3\r\n");
    assert.match(note.revision, /^[0-9a-f]{64}$/);
    assert.deepEqual(await app.invoke("read_note", { folder, path: "../outside.md" }), {
      error: "Use a relative Markdown path inside your notes folder.",
      code: "invalid_name",
    });
  });

  test("reads a long note of characters of every width byte for byte", async () => {
    // Long answers reach the page in pieces of 64 KiB; every width of
    // character must come across a piece's end whole.
    const run = "a\u00e9\u20ac\u{1F642}\"\\\n";
    const content = run.repeat(30000);
    writeFileSync(join(folder, "Long.md"), content);
    const { ok: note } = await app.invoke("read_note", { folder, path: "Long.md" });
    rmSync(join(folder, "Long.md"));
    assert.ok(note.content === content, "the content differs from the file");
  });

  test("lists and searches the folder", async () => {
    const { ok: all } = await app.invoke("list_notes", { folder, query: "" });
    assert.deepEqual(all.entries.map((e) => e.path), ["Ideas.md", "Projects/PLAN.md", "scan.pdf"]);
    assert.deepEqual(all.warnings, []);
    const { ok: found } = await app.invoke("list_notes", { folder, query: "  Plan " });
    assert.deepEqual(
      found.entries.map((e) => [e.path, e.snippet]),
      [
        ["Ideas.md", "Our plan for Q3"],
        ["Projects/PLAN.md", null],
      ],
    );
  });

  test("refuses a save over an outside change with the conflict message", async () => {
    const { ok: note } = await app.invoke("read_note", { folder, path: "Ideas.md" });
    writeFileSync(join(folder, "Ideas.md"), "changed elsewhere\n");
    const stale = await app.invoke("save_note", { folder, ...note, content: "my draft\n" });
    assert.deepEqual(stale, {
      error: "CONFLICT: This note changed on disk. Reload it or save your draft as a copy.",
      code: "conflict",
    });
    assert.equal(readFileSync(join(folder, "Ideas.md"), "utf8"), "changed elsewhere\n");

    const { ok: fresh } = await app.invoke("read_note", { folder, path: "Ideas.md" });
    const { ok: saved } = await app.invoke("save_note", { folder, ...fresh, content: "my draft\n" });
    assert.equal(readFileSync(join(folder, "Ideas.md"), "utf8"), "my draft\n");
    assert.notEqual(saved.revision, fresh.revision);
  });

  test("reports outside writes as notes-changed then todo-changed", async () => {
    await app.recordEvents("notes-changed", "todo-changed");
    const written = join(folder, "Projects", "new.md");
    writeFileSync(written, "- [ ] task\n");
    const todos = await waitFor(
      async () => {
        const events = await app.recorded("todo-changed");
        return events.some((e) => e.paths.includes(written)) && events;
      },
      { what: "todo-changed for the new note" },
    );
    assert.ok(todos.every((e) => e.folder === folder));
    const notes = await app.recorded("notes-changed");
    assert.ok(notes.length >= 1 && notes.every((payload) => payload === folder));
  });

  test("the app's own save is not echoed by the watcher; another program's write right after it is", async () => {
    const note = join(folder, "Projects", "PLAN.md");
    const { ok: fresh } = await app.invoke("read_note", { folder, path: "Projects/PLAN.md" });
    await sleep(300);
    await app.recordEvents("notes-changed", "todo-changed");
    const { ok: saved } = await app.invoke("save_note", { folder, ...fresh, content: "- [ ] saved here\n" });
    assert.equal(saved.modified, Math.floor(statSync(note).mtimeMs));
    await sleep(600);
    assert.deepEqual(await app.recorded("notes-changed"), []);
    assert.deepEqual(await app.recorded("todo-changed"), []);

    // As long as the saved text, so only the bytes tell it from the save.
    writeFileSync(note, "- [x] saved here\n");
    await waitFor(async () => (await app.recorded("todo-changed")).some((e) => e.paths.includes(note)), {
      what: "todo-changed for the outside write",
    });
  });
});
