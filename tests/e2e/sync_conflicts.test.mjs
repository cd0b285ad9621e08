// A sync tool's conflict copy, as a person meets it: under its original in
// the file list, counted on Home, its tasks not counted twice, and compared
// side by side with the original.
import assert from "node:assert/strict";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { waitFor } from "./harness/app.mjs";
import { clickButton, disk, editorLines, inPage, launchOn, openFromList, textOf, textsOf } from "./harness/page.mjs";

const ORIGINAL = "Plans/Trip.md";
const COPY = "Plans/Trip.sync-conflict-20240105-101010-ABCDEFG.md";

describe("a sync tool's conflict copy", () => {
  let app;
  before(async () => {
    app = await launchOn({
      [COPY]: "# Trip\n\n- [ ] Book the train\n- [ ] Pack the tent\n\nLeave on Friday.\n",
      "Garden.md": "# Garden\n\n- [ ] Water the ferns\n",
      [ORIGINAL]: "# Trip\n\n- [ ] Book the train\n\nLeave on Saturday.\n",
    });
    await waitFor(() => textOf(app, ".home-conflicts"), { what: "the sync conflicts on Home" });
  });
  after(() => app?.close());

  test("Home says which notes have conflicts, and the Todos count holds each task once", async () => {
    assert.match(await textOf(app, ".home-conflicts h2"), /^1 note has sync conflicts$/);
    assert.deepEqual(await textsOf(app, ".home-conflict-list button"), ["Trip"]);
    // The count shows once the first task scan has ended.
    await waitFor(async () => /Todos\s*2$/.test(await textOf(app, ".home-quick-actions")), { what: "the Todos count of 2" });
  });

  test("the file list shows the copy right under its original, marked with its date", async () => {
    await clickButton(app, "Files");
    await waitFor(async () => (await textsOf(app, ".document-card small")).length === 3, { what: "the file list" });
    const paths = await textsOf(app, ".document-card > .document-card-text > small");
    assert.equal(paths.indexOf(COPY), paths.indexOf(ORIGINAL) + 1, `order: ${paths.join(", ")}`);
    assert.match(await textOf(app, ".document-card.conflict-copy .conflict-badge"), /^Conflict copy · .*2024/);
  });

  test("Compare shows both versions side by side with the differing lines marked", async () => {
    await openFromList(app, ORIGINAL);
    await waitFor(() => textOf(app, ".conflict-bar"), { what: "the conflict bar" });
    assert.match(await textOf(app, ".conflict-bar"), new RegExp(COPY.replace(/[.]/g, "\\.")));
    await clickButton(app, "Compare");
    await waitFor(() => inPage(app, "return document.querySelectorAll('.compare-table tbody tr').length > 0"), {
      what: "the comparison",
    });
    assert.deepEqual(await textsOf(app, ".compare-table th"), [ORIGINAL, COPY]);
    const marked = await inPage(
      app,
      "return [...document.querySelectorAll('.compare-differs')].map((cell) => cell.textContent)",
    );
    assert.deepEqual(marked, ["- [ ] Pack the tent", "Leave on Saturday.", "Leave on Friday."]);
    assert.match(await textOf(app, ".compare-summary"), /^2 lines differ$/);
    await app.screenshot("sync-conflict-compare");
  });

  test("keeping the copy's version writes it over the original and puts the copy in the trash; Undo puts both back", async () => {
    const copyText = "# Trip\n\n- [ ] Book the train\n- [ ] Pack the tent\n\nLeave on Friday.\n";
    const originalText = disk(app, ORIGINAL);
    await clickButton(app, "Keep the copy's version");
    await waitFor(() => !existsSync(join(app.sandbox.notes, COPY)), { what: "the copy gone from the folder" });
    assert.equal(disk(app, ORIGINAL), copyText);
    const trash = join(app.sandbox.data, "Trash", "files");
    assert.ok(readdirSync(trash).some((name) => name.startsWith("Trip.sync-conflict")), "the copy is in the desktop's trash");
    await waitFor(async () => (await editorLines(app)).includes("Leave on Friday."), { what: "the kept text in the editor" });
    await waitFor(async () => !(await inPage(app, "return !!document.querySelector('.conflict-bar')")), {
      what: "the conflict bar gone",
    });
    await waitFor(() => textOf(app, ".undo-notice .notice-message"), { what: "the undo notice" });
    await clickButton(app, "Undo", "//*[contains(@class,'undo-notice')]");
    await waitFor(() => existsSync(join(app.sandbox.notes, COPY)), { what: "the copy back" });
    await waitFor(() => disk(app, ORIGINAL) === originalText, { what: "the original's text back" });
  });
});
