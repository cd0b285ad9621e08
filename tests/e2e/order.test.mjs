import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App } from "./harness/app.mjs";

// The commands that keep a notes folder in order, sent through the window's
// own channel, with the disk and the desktop's trash (in the sandbox's data
// folder) looked at after each.
describe("keeping notes in order through the window", () => {
  let app;
  let folder;
  let trash;
  before(async () => {
    app = await App.launch();
    folder = app.sandbox.notes;
    trash = join(app.sandbox.data, "Trash");
    mkdirSync(join(folder, "Projects"));
    writeFileSync(join(folder, "Ideas.md"), "# Ideas\n");
    writeFileSync(join(folder, "Projects", "Plan.md"), "plan\n");
    writeFileSync(join(folder, "scan.pdf"), "%PDF-1.4\n");
    app.chooseNext(folder);
    assert.equal((await app.invoke("choose_workspace", {})).ok?.path, folder);
  });
  after(() => app.close());

  test("a rename answers the new listing entry; a taken name and a stale revision are refused", async () => {
    const { ok: note } = await app.invoke("read_note", { folder, path: "Ideas.md" });
    const { ok: moved } = await app.invoke("move_file", { folder, path: "Ideas.md", to: "Projects/IDEAS é.md", revision: note.revision });
    assert.deepEqual(moved, {
      from: "Ideas.md",
      path: "Projects/IDEAS é.md",
      entry: { path: "Projects/IDEAS é.md", name: "IDEAS é.md", kind: "markdown", modified: Math.floor(statSync(join(folder, "Projects/IDEAS é.md")).mtimeMs), snippet: null },
    });
    assert.equal(existsSync(join(folder, "Ideas.md")), false);
    assert.deepEqual(await app.invoke("move_file", { folder, path: "Projects/IDEAS é.md", to: "Projects/Plan.md" }), {
      error: "Cannot move to Projects/Plan.md: something of that name is already there.",
      code: "exists",
    });
    assert.equal((await app.invoke("move_file", { folder, path: "Projects/IDEAS é.md", to: "Back.md", revision: "0" })).code, "conflict");
    assert.equal(readFileSync(join(folder, "Projects/Plan.md"), "utf8"), "plan\n");
  });

  test("a delete goes to the trash and undo puts it back", async () => {
    const modified = Math.floor(statSync(join(folder, "scan.pdf")).mtimeMs);
    const { ok: deleted } = await app.invoke("delete_file", { folder, path: "scan.pdf", modified });
    assert.equal(deleted.path, "scan.pdf");
    assert.equal(existsSync(join(folder, "scan.pdf")), false);
    assert.equal(readFileSync(join(trash, "files", deleted.trash), "utf8"), "%PDF-1.4\n");
    assert.match(readFileSync(join(trash, "info", deleted.trash + ".trashinfo"), "utf8"), new RegExp(`Path=${folder}/scan.pdf`));

    const { ok: restored } = await app.invoke("restore_deleted", { folder, path: "scan.pdf", trash: deleted.trash });
    assert.equal(restored.entry.kind, "pdf");
    assert.equal(readFileSync(join(folder, "scan.pdf"), "utf8"), "%PDF-1.4\n");
    assert.deepEqual(readdirSync(join(trash, "files")), []);
  });

  test("folders: made, counted, moved, deleted with the count shown, and put back", async () => {
    assert.deepEqual(await app.invoke("create_folder", { folder, path: "Archive" }), { ok: { path: "Archive" } });
    assert.deepEqual(await app.invoke("move_folder", { folder, path: "Projects", to: "Archive/Projects" }), {
      ok: { from: "Projects", path: "Archive/Projects", entry: null },
    });
    assert.deepEqual(await app.invoke("count_files", { folder, path: "Archive" }), { ok: { path: "Archive", files: 2 } });
    assert.equal((await app.invoke("delete_folder", { folder, path: "Archive", files: 1 })).code, "conflict");
    const { ok: deleted } = await app.invoke("delete_folder", { folder, path: "Archive", files: 2 });
    assert.equal(existsSync(join(folder, "Archive")), false);
    await app.invoke("restore_deleted", { folder, path: "Archive", trash: deleted.trash });
    assert.equal(readFileSync(join(folder, "Archive/Projects/Plan.md"), "utf8"), "plan\n");
  });
});
