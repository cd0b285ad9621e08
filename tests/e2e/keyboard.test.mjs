// The window used from the keyboard alone: arrow keys within the folder tree
// and the file list, Enter into the opened file, a new note from Ctrl+N, and
// the focus never left on the page body.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { waitFor } from "./harness/app.mjs";
import { KEY } from "./harness/webdriver.mjs";
import { clickButton, editorLines, inPage, launchOn, textOf } from "./harness/page.mjs";

const ARROW = { up: "\uE013", down: "\uE015", left: "\uE012", right: "\uE014", tab: "\uE004" };

// What has the keyboard focus: its roving key, class, label or role, enough to tell it apart.
const focused = (app) =>
  inPage(
    app,
    `const element = document.activeElement;
     if (!element || element === document.body) return "body";
     return element.dataset.rovingKey ?? element.getAttribute('aria-label') ?? element.className;`,
  );

const tabStops = (app, css) =>
  inPage(
    app,
    "return [...document.querySelectorAll(arguments[0] + ' [data-roving-key]')].filter((e) => e.tabIndex === 0).map((e) => e.dataset.rovingKey)",
    css,
  );

async function focusedIs(app, expected, what) {
  await waitFor(async () => (await focused(app)) === expected, { what: `the focus on ${what}` });
}

describe("the window from the keyboard", () => {
  let app;
  before(async () => {
    // Enough notes for the list to scroll; written first, so they are the oldest.
    const files = {};
    for (let i = 0; i < 30; i++) files[`Archive/old ${String(i).padStart(2, "0")}.md`] = `old ${i}\n`;
    Object.assign(files, {
      "Ideas/Garden.md": "# Garden\n",
      "Ideas/Later/Seeds.md": "# Seeds\n",
      "Work/Plan.md": "# Plan\n",
      "photo.png": execFileSync("convert", ["-size", "40x30", "xc:#88aa66", "png:-"]),
    });
    app = await launchOn(files);
    await clickButton(app, "Files");
    await waitFor(() => inPage(app, "return document.querySelectorAll('.document-card').length === 34"), {
      what: "the file list",
    });
  });
  after(() => app?.close());

  test("the folder tree is one Tab stop; arrows, Home and End move in it; Right and Left open and close", async () => {
    assert.deepEqual(await tabStops(app, ".document-folders"), [""], "All folders, the current choice, takes Tab");
    await app.session.click(await app.session.find(".folder-choice-all"));
    await app.session.press(ARROW.down);
    await focusedIs(app, "Archive", "the first folder");
    // Reached by a click, moved by a key: the ring shows.
    assert.equal(await inPage(app, "return document.activeElement.matches(':focus-visible')"), true);
    await app.session.press(ARROW.down);
    await focusedIs(app, "Ideas", "the next folder");
    assert.deepEqual(await tabStops(app, ".document-folders"), ["Ideas"], "the focused folder takes Tab");
    await app.session.press(KEY.end);
    await focusedIs(app, "Work", "the last folder");
    await app.session.press(KEY.home);
    await focusedIs(app, "", "All folders");
    await app.session.press(ARROW.up);
    await focusedIs(app, "", "All folders, the first item");

    // Ideas holds Ideas/Later: Left hides it, Right shows it again.
    await app.session.press(ARROW.down);
    await app.session.press(ARROW.down);
    await focusedIs(app, "Ideas", "Ideas");
    await app.session.press(ARROW.left);
    await waitFor(async () => !(await tabStops(app, ".document-folders")).includes("Ideas/Later") &&
      (await inPage(app, "return !document.querySelector('[data-roving-key=\"Ideas/Later\"]')")), { what: "Ideas/Later hidden" });
    await app.session.press(ARROW.right);
    await waitFor(() => inPage(app, "return !!document.querySelector('[data-roving-key=\"Ideas/Later\"]')"), {
      what: "Ideas/Later shown",
    });
    await app.session.press(ARROW.down);
    await focusedIs(app, "Ideas/Later", "the sub-folder");

    // Enter chooses the folder; Tab leaves the tree for the sort control, then the list's one stop.
    await app.session.press(KEY.enter);
    await waitFor(async () => (await textOf(app, ".documents-folder")) === "Ideas/Later", { what: "the folder chosen" });
    await app.session.press(ARROW.tab);
    await focusedIs(app, "Sort files", "the sort control");
    await app.session.press(ARROW.tab);
    await focusedIs(app, "Ideas/Later/Seeds.md", "the only card");
    await app.session.click(await app.session.find(".folder-choice-all"));
    await waitFor(() => inPage(app, "return document.querySelectorAll('.document-card').length === 34"), {
      what: "all files again",
    });
  });

  test("the file list is one Tab stop, and Enter opens a note in its editor or an image in its viewer", async () => {
    const first = await inPage(app, "return document.querySelector('.document-card').dataset.rovingKey");
    // The card focused last, in the previous test, takes Tab again.
    assert.deepEqual(await tabStops(app, ".document-rows"), ["Ideas/Later/Seeds.md"]);
    await app.session.click(await app.session.find(".folder-choice-all"));
    await app.session.press(ARROW.tab);
    await app.session.press(ARROW.tab);
    await focusedIs(app, "Ideas/Later/Seeds.md", "the card focused last");
    await app.session.press(KEY.home);
    await focusedIs(app, first, "the first card");
    await app.session.press(ARROW.down);
    const second = await focused(app);
    assert.notEqual(second, first);
    await app.session.press(KEY.end);
    await focusedIs(app, "Archive/old 00.md", "the last card (the oldest)");
    await app.session.press(KEY.home);
    await focusedIs(app, first, "the first card again");
    // Tab leaves the list at once, whichever card has the focus.
    await app.session.press(ARROW.down);
    await app.session.press(ARROW.tab);
    assert.equal(
      await inPage(app, "return !document.activeElement.closest('.document-rows')"),
      true,
      "Tab moves out of the list",
    );

    // Enter on a note: the caret goes into the Markdown editor.
    await app.session.click(await app.session.find('.document-card[title="Work/Plan.md"]'));
    await waitFor(async () => (await textOf(app, ".notes-reader-path")) === "Work/Plan.md", { what: "Plan.md open" });
    await clickButton(app, "Back to notes");
    await focusedIs(app, "Work/Plan.md", "the closed note's card");
    await app.session.press(KEY.enter);
    await waitFor(
      () => inPage(app, "return document.activeElement?.classList.contains('cm-content') && document.querySelector('.notes-reader-path')?.textContent === 'Work/Plan.md'"),
      { what: "the caret in the Markdown editor" },
    );
    await app.session.typeKeys("typed ");
    await waitFor(async () => (await inPage(app, "return document.querySelector('.cm-line').textContent")) === "typed # Plan", {
      what: "the typed text in the note",
    });

    // In the visual editor mode the caret goes into the visual editor.
    await clickButton(app, "Visual");
    await clickButton(app, "Back to notes");
    await focusedIs(app, "Work/Plan.md", "the card again");
    // The save put the note first at once (newest first), above the image.
    await app.session.press(ARROW.down);
    await focusedIs(app, "photo.png", "the image, now below the saved note");
    await app.session.press(ARROW.down);
    const next = await focused(app);
    assert.equal(next, "Ideas/Later/Seeds.md");
    await app.session.press(KEY.enter);
    await waitFor(
      () => inPage(app, "return !!document.activeElement?.closest('.ProseMirror') && document.querySelector('.notes-reader-path')?.textContent === arguments[0]", next),
      // Its first opening loads the visual editor's code: slow on a busy machine.
      { timeoutMs: 20000, what: "the caret in the visual editor" },
    );

    // An image: its viewer takes the focus.
    await clickButton(app, "Back to notes");
    await app.session.click(await app.session.find('.document-card[title="photo.png"]'));
    await clickButton(app, "Back to notes");
    await focusedIs(app, "photo.png", "the image's card");
    await app.session.press(KEY.enter);
    await waitFor(() => inPage(app, "return document.activeElement?.classList.contains('image-viewer')"), {
      what: "the focus in the image viewer",
    });

    // Back to the Markdown editor for the tests that follow.
    await app.session.click(await app.session.find('.document-card[title="Work/Plan.md"]'));
    await waitFor(async () => (await textOf(app, ".notes-reader-path")) === "Work/Plan.md", { what: "Plan.md open again" });
    await clickButton(app, "Markdown");
    await clickButton(app, "Back to notes");
  });

  test("Ctrl+N and Enter put the caret in the new note, its card in view", async () => {
    // The newest note comes first: scroll the list to its end so that the new card starts out of view.
    await inPage(app, "const rows = document.querySelector('.document-rows'); rows.scrollTop = rows.scrollHeight");
    await app.session.press(KEY.control, "n");
    await waitFor(() => inPage(app, "return document.activeElement?.placeholder === 'Untitled.md'"), { what: "the name field" });
    await app.session.typeKeys("Fresh idea");
    await app.session.press(KEY.enter);
    await waitFor(
      () => inPage(app, "return document.activeElement?.classList.contains('cm-content') && document.querySelector('.notes-reader-path')?.textContent === 'Fresh idea.md'"),
      { what: "the caret in the new note" },
    );
    const inView = () =>
      inPage(
        app,
        `const card = document.querySelector('.document-card[title="Fresh idea.md"]');
         if (!card) return false;
         const rows = document.querySelector('.document-rows').getBoundingClientRect();
         const box = card.getBoundingClientRect();
         return box.top >= rows.top && box.bottom <= rows.bottom;`,
      );
    await waitFor(inView, { what: "the new card in view" });
    await app.session.typeKeys("first words");
    // The caret waits after the new note's heading.
    await waitFor(async () => (await editorLines(app)).at(-1) === "first words", { what: "the typed words" });
    assert.deepEqual(await editorLines(app), ["# Fresh idea", "", "first words"]);
  });

  test("Escape clears the search; clearing, closing a dialog and closing the reader leave the focus on a control", async () => {
    const search = await app.session.find('[aria-label="Search files"]');
    await app.session.click(search);
    await app.session.typeKeys("garden");
    await waitFor(async () => (await textOf(app, ".documents-status")) === "1 matching supported files", { what: "the search" });
    await app.session.press(KEY.escape);
    await waitFor(() => inPage(app, "return document.querySelector('[aria-label=\"Search files\"]').value === ''"), {
      what: "the search cleared",
    });
    assert.equal(await focused(app), "Search files");

    await app.session.typeKeys("plan");
    await clickButton(app, "Clear search");
    await waitFor(() => inPage(app, "return !document.querySelector('[aria-label=\"Clear search\"]')"), { what: "the clear button gone" });
    assert.equal(await focused(app), "Search files", "the field keeps the focus");

    // A dialog gives the focus back to what opened it.
    await app.session.click(await app.session.find('button[aria-label="New note"]'));
    await waitFor(() => inPage(app, "return document.activeElement?.placeholder === 'Untitled.md'"), { what: "the dialog" });
    await app.session.press(KEY.escape);
    await focusedIs(app, "New note", "the New note button");

    // Closing the reader: the focus goes to the closed file's card.
    await app.session.click(await app.session.find('.document-card[title="Ideas/Garden.md"]'));
    await waitFor(async () => (await textOf(app, ".notes-reader-path")) === "Ideas/Garden.md", { what: "Garden open" });
    const close = await app.session.find('button[aria-label="Back to notes"]');
    await app.session.click(close);
    await focusedIs(app, "Ideas/Garden.md", "the closed note's card");
  });
});
