import assert from "node:assert/strict";
import { mkdirSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { waitFor } from "./harness/app.mjs";
import {
  clickButton,
  disk,
  editorLines,
  launchOn,
  openFromHome,
  saveStatus,
  textOf,
  textsOf,
  typeAtEnd,
} from "./harness/page.mjs";

// How sync tools deliver a new version of a note: the bytes go to a file of
// their own first, which is then renamed over the note in one step.
const DELIVERIES = [
  // Syncthing, beside the note.
  { name: "Syncthing", temporary: (notes) => join(notes, "Work", ".syncthing.Plan.md.tmp") },
  { name: "Syncthing on Windows", temporary: (notes) => join(notes, "Work", "~syncthing~Plan.md.tmp") },
  // A tool that keeps its downloads in a folder of its own inside the notes folder.
  { name: "a staging folder", temporary: (notes) => join(notes, ".sync-staging", "incoming") },
  // And one that writes outside the notes folder altogether.
  { name: "outside the folder", temporary: (notes) => join(notes, "..", "incoming-plan") },
];

function deliver(notes, delivery, text) {
  const temporary = delivery.temporary(notes);
  mkdirSync(join(temporary, ".."), { recursive: true });
  writeFileSync(temporary, text);
  renameSync(temporary, join(notes, "Work", "Plan.md"));
}

describe("a note replaced by rename, as sync tools deliver it", () => {
  let app;
  before(async () => {
    app = await launchOn({ "Work/Plan.md": "# Plan\n\nversion 0\n", "Home.md": "# Home\n" });
    await openFromHome(app, "Work/Plan.md");
  });
  after(() => app.close());

  test("an open clean note shows each new version, twenty times over, and writes nothing", async () => {
    const notes = app.sandbox.notes;
    for (let version = 1; version <= 20; version++) {
      const delivery = DELIVERIES[version % DELIVERIES.length];
      const text = `# Plan\n\nversion ${version} by ${delivery.name}\n`;
      deliver(notes, delivery, text);
      await waitFor(async () => (await editorLines(app))[2] === `version ${version} by ${delivery.name}`, {
        what: `version ${version} (${delivery.name}) in the editor`,
      });
      assert.equal(await saveStatus(app), "Saved");
      assert.equal(disk(app, "Work/Plan.md"), text, "the page never writes back what it was given");
    }
    assert.equal(await textOf(app, ".notice"), null);
    // No temporary file of the page's own was left beside the note.
    assert.deepEqual(readdirSync(join(notes, "Work")), ["Plan.md"]);
    await app.screenshot("sync-replaced-by-rename");
  });

  test("the note's folder is still watched: a new note in it is listed", async () => {
    writeFileSync(join(app.sandbox.notes, "Work", "Later.md"), "# Later\n");
    await clickButton(app, "Files");
    await waitFor(async () => (await textsOf(app, ".document-card")).some((card) => card.includes("Later")), {
      what: "the new note in the file list",
    });
  });

  test("a new version renamed over a dirty draft becomes the conflict, and the draft is kept", async () => {
    await app.session.click(await app.session.find('.document-card[title="Work/Plan.md"]'));
    await waitFor(async () => (await textOf(app, ".notes-reader-path")) === "Work/Plan.md", { what: "the note" });
    await typeAtEnd(app, "my words");
    const outside = "# Plan\n\nthe other machine's version\n";
    deliver(app.sandbox.notes, DELIVERIES[0], outside);

    await waitFor(() => textOf(app, ".notice.conflict"), { what: "the conflict notice" });
    assert.equal(disk(app, "Work/Plan.md"), outside, "the draft never overwrites the delivered version");
    assert.equal((await editorLines(app)).at(-1), "my words");
    assert.equal(await saveStatus(app), "Unsaved");
    await app.screenshot("sync-conflict-after-rename");

    // And the folder is still watched after the conflict, too.
    const again = "# Plan\n\nand once more\n";
    deliver(app.sandbox.notes, DELIVERIES[1], again);
    await waitFor(() => disk(app, "Work/Plan.md") === again, { what: "the second delivery" });
    writeFileSync(join(app.sandbox.notes, "Work", "Latest.md"), "# Latest\n");
    await waitFor(async () => (await textsOf(app, ".document-card")).some((card) => card.includes("Latest")), {
      what: "a note added after the conflict in the file list",
    });
    assert.equal((await editorLines(app)).at(-1), "my words", "the draft is still there");
  });
});
