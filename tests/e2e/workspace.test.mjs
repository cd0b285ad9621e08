import assert from "node:assert/strict";
import { chmodSync, readdirSync, readFileSync, rmSync, statSync, unlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, sleep, waitFor } from "./harness/app.mjs";
import {
  buttonsOf,
  clickButton,
  disk,
  editorLines,
  inPage,
  launchOn,
  openFromHome,
  openFromList,
  saveStatus,
  textOf,
  textsOf,
  typeAtEnd,
  waitForSaved,
} from "./harness/page.mjs";


async function exitWithin(app, ms) {
  return Promise.race([app.exited, sleep(ms).then(() => "still running")]);
}

describe("a notes folder restored at start", () => {
  let app;
  before(async () => {
    app = await launchOn({
      "Ideas/Garden.md": "# Garden\n\nPlant the marigolds near the tomatoes.\n",
      "Scans/receipt.pdf": "%PDF-1.4\n",
      "Groceries.md": "\uFEFF# Groceries\r\n\r\nApples and pears\r\n",
    });
  });
  after(() => app.close());

  test("the Home page shows the registered folder and its notes, newest first, without the PDF", async () => {
    await waitFor(async () => (await textsOf(app, ".recent-notes button")).length === 2, {
      what: "the recent notes",
    });
    assert.deepEqual(await textsOf(app, ".recent-notes button strong"), ["Groceries", "Garden"]);
    assert.deepEqual(await textsOf(app, ".recent-notes button small"), ["Groceries.md", "Ideas/Garden.md"]);
    assert.equal(await textOf(app, ".home-workspace-row.active .home-item-text strong"), "notes");
    assert.match(await textOf(app, ".home-quick-actions"), /All notes\s*2/);
    assert.match(await textOf(app, ".breadcrumb"), /^notes\s*Home$/);
    await app.screenshot("workspace-home");
  });

  test("the Files page lists every file, and a search shows the matching note with its snippet", async () => {
    await clickButton(app, "Files");
    await waitFor(async () => (await textsOf(app, ".document-card")).length === 3, { what: "the file list" });
    assert.equal(await textOf(app, ".page-heading .heading-count"), "3");
    assert.deepEqual(await textsOf(app, ".folder-choice-row .folder-choice"), ["Ideas\n1", "Scans\n1"]);

    await app.session.type(await app.session.find('[aria-label="Search files"]'), "MARIGOLD");
    await waitFor(async () => (await textOf(app, ".documents-status")) === "1 matching supported files", {
      what: "the search results",
    });
    assert.match(await textOf(app, ".documents-title h2"), /^Search results\s*1$/);
    assert.equal(await textOf(app, '.document-card[title="Ideas/Garden.md"] .document-snippet'),
      "Plant the marigolds near the tomatoes.");
    // The whole folder still counts while a search narrows the list.
    assert.equal(await textOf(app, ".page-heading .heading-count"), "3");

    await clickButton(app, "Clear search");
    await waitFor(async () => (await textsOf(app, ".document-card")).length === 3, { what: "the whole list" });
  });

  test("typing saves the note about 650 ms after the last key, keeping its CR LF endings and byte-order mark", async () => {
    await openFromList(app, "Groceries.md");
    assert.deepEqual(await editorLines(app), ["# Groceries", "", "Apples and pears", ""]);
    const before = disk(app, "Groceries.md");

    await typeAtEnd(app, "Bring bread.");
    const typed = Date.now();
    assert.equal(await saveStatus(app), "Unsaved");
    assert.equal(disk(app, "Groceries.md"), before, "nothing is written while the user types");

    const expected = "\uFEFF# Groceries\r\n\r\nApples and pears\r\nBring bread.";
    await waitFor(() => disk(app, "Groceries.md") === expected, { timeoutMs: 5000, intervalMs: 10, what: "the save" });
    const waited = Date.now() - typed;
    assert.ok(waited >= 400, `saved ${waited} ms after the last key, not after the autosave delay`);
    await waitForSaved(app);
    assert.deepEqual(await editorLines(app), ["# Groceries", "", "Apples and pears", "Bring bread."]);
  });

  test("a change on disk under a dirty draft is a conflict; Save a copy writes the draft to a new note", async () => {
    await typeAtEnd(app, " Also milk.");
    const outside = "# Groceries\r\n\r\nOranges\r\n";
    writeFileSync(join(app.sandbox.notes, "Groceries.md"), outside);

    await waitFor(() => textOf(app, ".notice.conflict"), { what: "the conflict notice" });
    assert.match(
      await textOf(app, ".notice-message"),
      /^(This note changed outside Fernleaf\. Your draft is safe here\. Save a copy or reload the disk version\.|CONFLICT: This note changed on disk\. Reload it or save your draft as a copy\.)$/,
    );
    assert.deepEqual(await buttonsOf(app, ".notice"), ["Save a copy", "Reload disk version"]);
    await sleep(1200);
    assert.equal(disk(app, "Groceries.md"), outside, "the draft never overwrites the changed file");
    assert.equal(await saveStatus(app), "Unsaved");

    await clickButton(app, "Save a copy", "//*[contains(@class,'notice')]");
    await waitFor(() => textOf(app, "form[role=dialog]"), { what: "the copy dialog" });
    assert.equal(await textOf(app, "form[role=dialog] h2"), "Keep your draft as a copy");
    assert.equal(await inPage(app, "return document.querySelector('form[role=dialog] input').value"), "Groceries (copy).md");
    await app.screenshot("workspace-copy-dialog");

    await clickButton(app, "Save copy", "//form[@role='dialog']");
    await waitFor(async () => (await textOf(app, "form[role=dialog]")) === null, { what: "the dialog to close" });
    assert.equal(await textOf(app, ".notes-reader-path"), "Groceries (copy).md");
    assert.equal(
      disk(app, "Groceries (copy).md"),
      "\uFEFF# Groceries\r\n\r\nApples and pears\r\nBring bread. Also milk.",
    );
    assert.equal(disk(app, "Groceries.md"), outside);
    assert.equal(await textOf(app, ".notice"), null);
    assert.equal(await saveStatus(app), "Saved");
    await waitFor(async () => (await textsOf(app, ".document-card")).length === 4, { what: "the copy in the list" });
  });

  test("Reload disk version replaces a conflicting draft with the file's text and writes nothing", async () => {
    await openFromList(app, "Groceries.md");
    assert.deepEqual(await editorLines(app), ["# Groceries", "", "Oranges", ""]);
    await typeAtEnd(app, "and lemons");
    const outside = "# Groceries\r\n\r\nOranges\r\nPlums\r\n";
    writeFileSync(join(app.sandbox.notes, "Groceries.md"), outside);
    await waitFor(() => textOf(app, ".notice.conflict"), { what: "the conflict notice" });

    await clickButton(app, "Reload disk version", "//*[contains(@class,'notice')]");
    await waitFor(() => textOf(app, "form[role=dialog]"), { what: "the reload dialog" });
    assert.equal(await textOf(app, "form[role=dialog] h2"), "Reload from disk?");
    await clickButton(app, "Reload disk version", "//form[@role='dialog']");

    await waitFor(async () => (await textOf(app, "form[role=dialog]")) === null, { what: "the dialog to close" });
    assert.deepEqual(await editorLines(app), ["# Groceries", "", "Oranges", "Plums", ""]);
    assert.equal(await textOf(app, ".notice"), null);
    assert.equal(await saveStatus(app), "Saved");
    await sleep(1000);
    assert.equal(disk(app, "Groceries.md"), outside);
  });
});

describe("a 2 MB note", () => {
  const line = (n) => `Line ${n} of a long note, with enough words to fill it up quickly.\n`;
  let text = "";
  for (let n = 1; text.length < 2 * 1024 * 1024; n++) text += line(n);

  let app;
  before(async () => {
    app = await launchOn({ "Long.md": text });
  });
  after(() => app.close());

  test("opens in the editor, and reading it again and again keeps the program running", async () => {
    await openFromHome(app, "Long.md");
    assert.equal((await editorLines(app))[0], line(1).trimEnd());

    const reads = await app.session.executeAsync(
      `const [folder, done] = arguments;
       (async () => {
         const lengths = [];
         for (let i = 0; i < 40; i++) {
           lengths.push((await window.__FERNLEAF__.invoke("read_note", { folder, path: "Long.md" })).content.length);
         }
         return lengths;
       })().then(done, (error) => done(String(error)));`,
      app.sandbox.notes,
    ).catch(async (error) => {
      // WebDriver only says "unknown error" when the program has gone.
      const ended = await exitWithin(app, 1000);
      throw new Error(`${error.message}\nprogram: ${JSON.stringify(ended)}\n${app.output.join("").slice(-500)}`);
    });
    assert.deepEqual(reads, Array(40).fill(text.length));
    assert.equal(await exitWithin(app, 500), "still running");
  });
});

describe("quitting with a draft", () => {
  test("SIGTERM saves the dirty draft before the process ends with status 0", async () => {
    const app = await launchOn({ "Plan.md": "# Plan\n\nStep one\n" });
    try {
      await openFromHome(app, "Plan.md");
      await typeAtEnd(app, "Step two");
      assert.equal(disk(app, "Plan.md"), "# Plan\n\nStep one\n", "the draft was not saved yet");
      process.kill(app.pid, "SIGTERM");

      assert.deepEqual(await exitWithin(app, 10000), { code: 0, signal: null });
      assert.equal(disk(app, "Plan.md"), "# Plan\n\nStep one\nStep two");
    } finally {
      await app.close();
    }
  });

  test("a read-only note: a quit keeps the draft aside and ends; the next start offers it back", async () => {
    let app = await launchOn({ "Locked.md": "# Locked\n" });
    const locked = join(app.sandbox.notes, "Locked.md");
    const kept = join(app.sandbox.data, "app.fernleaf.desktop", "recovered");
    try {
      chmodSync(locked, 0o444);
      await openFromHome(app, "Locked.md");
      await typeAtEnd(app, "More");
      process.kill(app.pid, "SIGTERM");

      assert.deepEqual(await exitWithin(app, 10000), { code: 0, signal: null });
      assert.equal(readFileSync(locked, "utf8"), "# Locked\n");
      const drafts = readdirSync(kept).filter((name) => name.endsWith(".md"));
      assert.equal(drafts.length, 1);
      assert.match(drafts[0], /^Locked-\d{8}T\d{6}Z\.md$/);
      assert.equal(readFileSync(join(kept, drafts[0]), "utf8"), "# Locked\nMore");

      await app.close({ keepSandbox: true });
      app = await App.launch({ sandbox: app.sandbox });
      await waitFor(() => textOf(app, ".home-recovered"), { what: "the recovered drafts on Home" });
      assert.match(await textOf(app, ".home-recovered-row"), /Locked\n.*\/Locked\.md · kept /s);
      await app.screenshot("workspace-recovered-draft");
      await clickButton(app, "Restore");
      await waitFor(async () => (await textOf(app, ".notes-reader-path")) === "Locked (recovered).md", {
        what: "the restored draft open",
      });
      assert.equal(disk(app, "Locked (recovered).md"), "# Locked\nMore");
      assert.deepEqual(readdirSync(kept), []);
      assert.equal(await textOf(app, ".notice"), null);
    } finally {
      await app.close();
    }
  });

  test("a note deleted while open never traps the user", async () => {
    const app = await launchOn({ "Gone.md": "# Gone\n", "Kept.md": "# Kept\n", "Dir/Draft.md": "# Draft\n" });
    try {
      // Clean: it closes, naming the note, and the user can go on.
      await openFromHome(app, "Gone.md");
      unlinkSync(join(app.sandbox.notes, "Gone.md"));
      await waitFor(async () => (await textOf(app, ".notice-message"))?.startsWith("Gone.md was closed"), {
        what: "the note closed with a notice",
      });
      assert.deepEqual(await buttonsOf(app, ".notice"), ["Dismiss error"]);
      await clickButton(app, "Home");
      assert.equal(await textOf(app, ".home-page h1"), "Home");

      // Dirty, its folder gone: a copy goes to the top level, or the draft is discarded.
      await openFromHome(app, "Dir/Draft.md");
      await typeAtEnd(app, "mine");
      rmSync(join(app.sandbox.notes, "Dir"), { recursive: true });
      await waitFor(async () => (await buttonsOf(app, ".notice")).includes("Discard draft"), { what: "the gone-note notice" });
      assert.match(await textOf(app, ".notice-message"), /^Cannot read this note \(Dir\/Draft\.md\)/);
      await clickButton(app, "Save a copy");
      assert.equal(await inPage(app, "return document.querySelector('.modal input').value"), "Draft (copy).md");
      await clickButton(app, "Save copy");
      await waitFor(async () => (await textOf(app, ".notes-reader-path")) === "Draft (copy).md", { what: "the copy open" });
      assert.equal(disk(app, "Draft (copy).md"), "# Draft\nmine");

      await typeAtEnd(app, " again");
      unlinkSync(join(app.sandbox.notes, "Draft (copy).md"));
      await waitFor(async () => (await buttonsOf(app, ".notice")).includes("Discard draft"), { what: "the gone-note notice" });
      await clickButton(app, "Discard draft");
      await clickButton(app, "Discard draft", "//form");
      await waitFor(async () => (await textOf(app, ".notice")) === null, { what: "the notice to go" });
      await clickButton(app, "Home");
      assert.equal(await textOf(app, ".home-page h1"), "Home");
    } finally {
      await app.close();
    }
  });
});
