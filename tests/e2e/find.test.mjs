import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { sleep, waitFor } from "./harness/app.mjs";
import { disk, inPage, launchOn, textOf } from "./harness/page.mjs";
import { KEY } from "./harness/webdriver.mjs";

// Find and replace in the open note, in both editors, in the real window:
// the keys, the count, where the focus goes, and exactly what reaches the disk.

const F3 = "\uE033";

// Written the way people write notes in other tools: none of it may change
// but the words replaced.
const GARDEN = [
  "# Garden",
  "",
  "Links to [[Seeds]] and [[Tools|the shed]], tagged #garden.",
  "The cat sleeps in the shed.",
  "",
  "> [!tip] Water early",
  "> Before the cat wakes.",
  "",
  "- [ ] feed the cat #task",
  "- [x] fix the gate",
  "",
  "| Bed   | Crop      |",
  "|-------|-----------|",
  "| north | catnip    |",
  "| south | beans     |",
  "",
  "---",
  "",
  "A Cat, a CAT and a concatenation.",
  "",
].join("\n");

// 1,800 paragraphs: the visual editor draws only those near the viewport.
const LONG = `# Long\n\n${Array.from({ length: 1800 }, (_, i) => `Paragraph ${i + 1} of a long note, long enough to wrap in a window.`).join("\n\n")}\n`;

async function resize(app, width, height = 820) {
  await app.session.command("POST", "/window/rect", { width, height });
  await waitFor(() => inPage(app, "return innerWidth === arguments[0]", width), { what: `a window ${width} wide` });
  await sleep(300);
}

async function openNote(app, path) {
  if ((await textOf(app, ".documents-view")) === null) {
    await app.session.click(await app.session.findByXPath("//button[@aria-label='Files']"));
  }
  const card = `.document-card[title=${JSON.stringify(path)}]`;
  await waitFor(() => inPage(app, "return !!document.querySelector(arguments[0])", card), { what: `${path} in the list` });
  await app.session.click(await app.session.find(card));
  await waitFor(async () => (await textOf(app, ".notes-reader-path")) === path, { what: `${path} to open` });
}

const EDITORS = {
  source: {
    content: ".cm-content",
    ready: "return !!document.querySelector('.cm-content .cm-line')",
    selected: "const s = getSelection(); return s.rangeCount ? s.toString() : ''",
  },
  visual: {
    content: ".rich-scroll .ProseMirror",
    ready: "const pm = document.querySelector('.rich-scroll .ProseMirror'); return !!pm && pm.contentEditable === 'true' && !document.querySelector('.rich-loading')",
    selected: "return getSelection().toString()",
  },
};

async function waitForEditor(app, editor) {
  await waitFor(() => inPage(app, editor.ready).catch(() => false), { timeoutMs: 30000, what: "the editor" });
  // The note is read, and the editor takes keys.
  await waitFor(async () => (await textOf(app, ".save-status")) === "Saved", { what: "the note to be ready" });
}

const status = (app) => textOf(app, ".find-count");
const activeLabel = (app) => inPage(app, "return document.activeElement?.getAttribute('aria-label')");

async function waitForStatus(app, expected) {
  await waitFor(async () => (await status(app)) === expected, { what: `the find bar to read ${JSON.stringify(expected)}` }).catch(
    async (error) => {
      throw new Error(`${error.message}, but it reads ${JSON.stringify(await status(app))}`);
    },
  );
}

async function waitForDisk(app, path, expected) {
  await waitFor(() => disk(app, path) === expected, { timeoutMs: 15000, what: `${path} on disk` }).catch((error) => {
    const lines = disk(app, path).split("\n");
    const wanted = expected.split("\n");
    const differing = lines.map((line, i) => (line === wanted[i] ? null : `${i + 1}: ${JSON.stringify(line)} ≠ ${JSON.stringify(wanted[i])}`));
    throw new Error(`${error.message}: ${differing.filter(Boolean).slice(0, 5).join("; ")}`);
  });
}

for (const mode of ["source", "visual"]) {
  const editor = EDITORS[mode];

  describe(`find and replace in the ${mode === "source" ? "Markdown" : "visual"} editor`, () => {
    let app;
    before(async () => {
      app = await launchOn({ "Garden.md": GARDEN, "Long.md": LONG }, { editorMode: mode });
      await resize(app, 1280);
    });
    after(() => app?.close());

    test("Ctrl+F finds with the count; Enter, F3 and Shift+Enter move; Escape gives the editor the focus at the match", async () => {
      await openNote(app, "Garden.md");
      await waitForEditor(app, editor);
      await app.session.click(await app.session.find(`${editor.content} > :first-child`));
      await app.session.press(KEY.control, "f");
      await waitFor(async () => (await activeLabel(app)) === "Find", { what: "the find field to take the focus" });
      await app.session.typeKeys("cat");
      // "cat" seven times, ignoring case: "concatenation" counts, "catnip" too.
      await waitForStatus(app, "1 of 7");
      await app.session.press(KEY.enter);
      await waitForStatus(app, "2 of 7");
      await app.session.press(F3);
      await waitForStatus(app, "3 of 7");
      await app.session.press(KEY.shift, KEY.enter);
      await app.session.press(KEY.shift, KEY.enter);
      await app.session.press(KEY.shift, KEY.enter);
      await waitForStatus(app, "7 of 7");
      await app.screenshot(`find-bar-${mode}-1280`);

      await app.session.click(await app.session.find(".find-option[aria-label='Whole word']"));
      await waitForStatus(app, "1 of 5");
      await app.session.click(await app.session.find(".find-option[aria-label='Match case']"));
      await waitForStatus(app, "1 of 3");
      await app.session.click(await app.session.find(".find-field input"));
      await app.session.press(KEY.enter);
      await waitForStatus(app, "2 of 3");

      await app.session.press(KEY.escape);
      await waitFor(async () => (await textOf(app, ".find-bar")) === null, { what: "the bar to close" });
      assert.equal(await inPage(app, "return !!document.activeElement?.closest(arguments[0])", editor.content), true, "the editor has the focus");
      assert.equal(await inPage(app, editor.selected), "cat");
      // Typing replaces the match the bar left selected: the second lower-case "cat", in the quote.
      await app.session.typeKeys("dog");
      await waitForDisk(app, "Garden.md", GARDEN.replace("Before the cat", "Before the dog"));
    });

    test("a regular expression that is not one says why; Ctrl+H replaces all in one step, writing only the words replaced", async () => {
      await app.session.press(KEY.control, "h");
      await waitFor(async () => (await textOf(app, ".find-bar")) !== null, { what: "the bar" });
      await app.session.click(await app.session.find(".find-option[aria-label='Regular expression']"));
      const field = await app.session.find(".find-field input[aria-label='Find']");
      await app.session.click(field);
      await app.session.press(KEY.control, "a");
      await app.session.typeKeys("(cat");
      await waitFor(async () => (await textOf(app, ".find-error")) !== null, { what: "the error" });
      assert.match(await textOf(app, ".find-error"), /^Not a valid regular expression: ./);
      assert.equal(await status(app), "");
      await app.session.typeKeys(")\\b");
      // Whole word and match case are still on: "cat" alone, in lower case, the one in the quote now a
      // dog; searched from the caret, after it.
      await waitForStatus(app, "2 of 2");
      assert.equal(await textOf(app, ".find-error"), null);

      await app.session.click(await app.session.find(".find-field input[aria-label='Replace']"));
      await app.session.typeKeys("$1bird");
      await resize(app, 760);
      await app.screenshot(`find-bar-${mode}-760`);
      await app.session.click(await app.session.findByXPath("//button[normalize-space()='Replace all']"));
      const replaced = GARDEN.replace("Before the cat", "Before the dog").replaceAll(/\bcat\b/g, "catbird");
      await waitForDisk(app, "Garden.md", replaced);
      assert.equal(await textOf(app, ".find-bar [role=status]"), "Replaced 2 matches.");
      await waitForStatus(app, "No results");
      await resize(app, 1280);

      // One undo takes the whole replacement back.
      await app.session.press(KEY.escape);
      await app.session.press(KEY.control, "z");
      await waitForDisk(app, "Garden.md", GARDEN.replace("Before the cat", "Before the dog"));
    });

    test("in a long note, matches far from the window count and are reached", async () => {
      await openNote(app, "Long.md");
      await waitForEditor(app, editor);
      await app.session.click(await app.session.find(`${editor.content} > :first-child`));
      await app.session.press(KEY.control, "f");
      await waitFor(async () => (await activeLabel(app)) === "Find", { what: "the find field" });
      await app.session.typeKeys("long note");
      await waitForStatus(app, "1 of 1,800");
      await app.session.press(KEY.control, "a");
      await app.session.typeKeys("Paragraph 1750 ");
      await waitForStatus(app, "1 of 1");
      // The match is drawn, highlighted and on screen.
      await waitFor(
        () =>
          inPage(
            app,
            `const match = document.querySelector(".find-match-current");
             if (!match) return false;
             const area = document.querySelector(arguments[0]).closest(".rich-scroll, .cm-scroller").getBoundingClientRect();
             const box = match.getBoundingClientRect();
             return box.top >= area.top && box.bottom <= area.bottom && match.textContent.includes("1750");`,
            editor.content,
          ),
        { what: "the match on screen" },
      );
      await app.screenshot(`find-bar-${mode}-long`);
      await app.session.press(KEY.escape);
    });
  });
}

describe("the find keys outside the editor", () => {
  let app;
  before(async () => {
    app = await launchOn({ "Garden.md": GARDEN }, { editorMode: "source" });
  });
  after(() => app?.close());

  test("Ctrl+F in the folder's search field is not the note's find; Ctrl+Shift+F still searches the folder", async () => {
    await openNote(app, "Garden.md");
    await waitForEditor(app, EDITORS.source);
    await app.session.press(KEY.control, KEY.shift, "f");
    await waitFor(async () => (await activeLabel(app)) !== "Find" && (await inPage(app, "return document.activeElement?.tagName")) === "INPUT", {
      what: "the folder's search field",
    });
    assert.equal(await textOf(app, ".find-bar"), null);
    await app.session.press(KEY.control, "f");
    await sleep(300);
    assert.equal(await textOf(app, ".find-bar"), null);
  });
});
