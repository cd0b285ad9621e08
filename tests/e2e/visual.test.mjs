import assert from "node:assert/strict";
import { statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { sleep, waitFor } from "./harness/app.mjs";
import { clickButton, disk, inPage, launchOn, textOf, textsOf, recordPolicyViolations } from "./harness/page.mjs";
import { KEY } from "./harness/webdriver.mjs";
import { recordRequests } from "./harness/requestRecorder.mjs";

// The visual editor in the real window: what it writes to disk, what it
// refuses to edit, and what it never loads.

const saveStatus = (app) => textOf(app, ".save-status");

// Opens a note from the Files page's list; notes open in the visual editor.
async function openNote(app, path) {
  if ((await textOf(app, ".documents-view")) === null) await clickButton(app, "Files");
  await app.session.click(await app.session.find(`.document-card[title=${JSON.stringify(path)}]`));
  await waitFor(async () => (await textOf(app, ".notes-reader-path")) === path, { what: `${path} to open` });
}

async function waitForVisualEditor(app) {
  await waitFor(
    () => inPage(app, "return !!document.querySelector('.rich-scroll .ProseMirror') && !document.querySelector('.rich-loading')"),
    { timeoutMs: 20000, what: "the visual editor" },
  );
}

// The blocks of the editor's content as drawn.
const visualBlocks = (app) =>
  inPage(app, "return [...document.querySelectorAll('.rich-scroll .ProseMirror > *')].map((e) => e.innerText.trim())");

// Puts the caret at the end of the note and types, as a person would.
async function typeAtEnd(app, text) {
  await app.session.click(await app.session.find(".rich-scroll .ProseMirror > :last-child"));
  await app.session.press(KEY.control, KEY.end);
  await app.session.typeKeys(text);
}

async function waitForDisk(app, path, expected) {
  await waitFor(() => disk(app, path) === expected, { timeoutMs: 15000, what: `${path} on disk to read ${JSON.stringify(expected)}` })
    .catch((error) => {
      throw new Error(`${error.message}\nbut it reads ${JSON.stringify(disk(app, path))}`);
    });
}

const PLAN = "---\ntitle: Plan\ntags: [garden, spring]\n---\n# Plan\n\n- dig\n- sow\n";
const TASKS = "# Tasks\n\n- [ ] water the plants\n- [ ] call Ana\n";
const LOG = "# Log\n\nfirst entry\n";
const FOOTNOTES = "A claim.[^1]\n\n[^1]: Its source.\n";
// What other tools read in the same folder: wiki links, tags, callouts,
// reference definitions, a table padded by hand.
const VAULT_NOTE = [
  "# Garden",
  "",
  // A paragraph of two lines: typing in it must not join them.
  "Links to [[Seeds]] and [[Tools|the shed]],",
  "tagged #garden, see the [guide][g].",
  "",
  "> [!tip] Water early",
  "> Before 8, when the soil is cool.",
  "",
  "- [ ] buy compost #task",
  "- [x] fix the gate #task",
  "",
  "| Bed   | Crop      |",
  "|-------|-----------|",
  "| north | beans     |",
  "| south | a &vert; b |",
  "",
  "---",
  "",
  "[g]: https://example.com/guide",
  "",
].join("\n");

describe("the visual editor", () => {
  let app;
  before(async () => {
    app = await launchOn(
      { "Plan.md": PLAN, "Tasks.md": TASKS, "Log.md": LOG, "Sources.md": FOOTNOTES, "Garden.md": VAULT_NOTE },
      { editorMode: "visual" },
    );
  });
  after(() => app?.close());

  test("opening writes nothing; one typed character keeps the front matter's bytes and the note's '-' bullets", async () => {
    const before = statSync(join(app.sandbox.notes, "Plan.md")).mtimeMs;
    await openNote(app, "Plan.md");
    await waitForVisualEditor(app);
    assert.deepEqual(await visualBlocks(app), ["Plan", "dig\nsow"], "only the body is shown");
    await sleep(1500);
    assert.equal(disk(app, "Plan.md"), PLAN);
    assert.equal(statSync(join(app.sandbox.notes, "Plan.md")).mtimeMs, before, "opening wrote the file");
    assert.equal(await saveStatus(app), "Saved");

    await typeAtEnd(app, "!");
    await waitForDisk(app, "Plan.md", "---\ntitle: Plan\ntags: [garden, spring]\n---\n# Plan\n\n- dig\n- sow!\n");
    await waitFor(async () => (await saveStatus(app)) === "Saved", { what: "the note to be saved" });
  });

  test("a word typed into a paragraph changes that paragraph only: links, tags, callouts, definitions and tables stay as written", async () => {
    await openNote(app, "Garden.md");
    await waitForVisualEditor(app);
    await app.session.click(await app.session.find(".rich-scroll .ProseMirror > p"));
    await app.session.press(KEY.end);
    await app.session.typeKeys(" Wombat");
    await waitForDisk(app, "Garden.md", VAULT_NOTE.replace("see the [guide][g].", "see the [guide][g]. Wombat"));
    await waitFor(async () => (await saveStatus(app)) === "Saved", { what: "the note to be saved" });
  });

  test("ticking a task's checkbox writes [x] into that item", async () => {
    await openNote(app, "Tasks.md");
    await waitForVisualEditor(app);
    const boxes = await inPage(app, "return [...document.querySelectorAll('.ProseMirror li > input[type=checkbox]')].map((b) => b.checked)");
    assert.deepEqual(boxes, [false, false]);
    await waitFor(async () => (await saveStatus(app)) === "Saved" && !(await inPage(app, "return document.querySelector('.save-status').disabled")), {
      what: "the note to be ready for edits",
    });
    await app.session.click(await app.session.find(".ProseMirror li > input[type=checkbox]"));
    await waitFor(() => inPage(app, "return document.querySelector('.ProseMirror li > input[type=checkbox]').checked"), { what: "the box ticked" });
    await waitForDisk(app, "Tasks.md", "# Tasks\n\n- [x] water the plants\n- [ ] call Ana\n");
    const differing = [...TASKS].filter((character, index) => disk(app, "Tasks.md")[index] !== character).length;
    assert.equal(differing, 1, "the tick changes one byte");
  });

  test("a note with footnotes opens in the preview with the notice, and Edit Markdown switches to the Markdown editor", async () => {
    await openNote(app, "Sources.md");
    await waitFor(() => textOf(app, ".rich-notice"), { what: "the footnote notice" });
    assert.equal(
      await textOf(app, ".rich-notice span"),
      "This note contains footnotes. You can read it here and edit it in Markdown mode.",
    );
    assert.equal(await textOf(app, ".format-toolbar"), null, "no toolbar in the fallback");
    assert.match(await textOf(app, ".rich-editor .markdown-preview"), /A claim\.\[\^1\]/);
    await app.screenshot("visual-footnote-fallback");

    await clickButton(app, "Edit Markdown");
    await waitFor(() => inPage(app, "return !!document.querySelector('.cm-content .cm-line')"), { what: "the Markdown editor" });
    assert.equal(await textOf(app, ".editor-mode button[aria-pressed=true]"), "Markdown");
    assert.equal(disk(app, "Sources.md"), FOOTNOTES);
    await clickButton(app, "Visual");
  });

  test("a change on disk replaces the content with fresh undo history and does not mark the note changed", async () => {
    await openNote(app, "Log.md");
    await waitForVisualEditor(app);
    await typeAtEnd(app, "?");
    await waitForDisk(app, "Log.md", "# Log\n\nfirst entry?\n");
    await waitFor(async () => (await saveStatus(app)) === "Saved", { what: "the note to be saved" });

    const outside = "# Log\n\nsecond entry, written elsewhere\n";
    writeFileSync(join(app.sandbox.notes, "Log.md"), outside);
    await waitFor(async () => (await visualBlocks(app))[1] === "second entry, written elsewhere", { what: "the outside text" });
    assert.equal(await saveStatus(app), "Saved");

    // The typed "?" is not in the new history: undo has nothing to take back.
    await app.session.click(await app.session.find(".rich-scroll .ProseMirror > :last-child"));
    await app.session.press(KEY.control, "z");
    await sleep(1200);
    assert.deepEqual(await visualBlocks(app), ["Log", "second entry, written elsewhere"]);
    assert.equal(await saveStatus(app), "Saved");
    assert.equal(disk(app, "Log.md"), outside);
  });
});

describe("a long note in the visual editor", () => {
  // 1,500 paragraphs: long enough that only the blocks near the viewport are drawn.
  const paragraphs = Array.from({ length: 1500 }, (_, i) => `Paragraph ${i + 1} of a long note, with enough words to wrap once or twice in the window.`);
  const LONG_NOTE = `# Long\n\n${paragraphs.join("\n\n")}\n`;
  let app;
  before(async () => {
    app = await launchOn({ "Long.md": LONG_NOTE }, { editorMode: "visual" });
  });
  after(() => app?.close());

  // The top-level block at a height of the scroll area (the first one below
  // it, between two blocks), as the window draws it.
  const blockAt = (app, fraction) =>
    inPage(
      app,
      `const area = document.querySelector(".rich-scroll").getBoundingClientRect();
       const y = area.top + area.height * arguments[0];
       const at = [...document.querySelectorAll(".rich-scroll .ProseMirror > *")].find((block) => block.getBoundingClientRect().bottom >= y);
       return at ? { box: at.classList.contains("offscreen-block"), text: at.textContent } : null;`,
      fraction,
    );

  test("what is on screen is drawn wherever the note is scrolled, and typing there changes only that paragraph", async () => {
    await openNote(app, "Long.md");
    await waitForVisualEditor(app);
    const counts = () =>
      inPage(app, "const pm = document.querySelector('.rich-scroll .ProseMirror'); return [pm.children.length, pm.querySelectorAll(':scope > .offscreen-block').length]");
    // It opens on its first blocks and takes in the rest behind them.
    await waitFor(async () => (await counts())[0] === 1501, { what: "every block of the note" });
    const [blocks, boxes] = await counts();
    assert.ok(boxes > 1200, `${boxes} of ${blocks} blocks are boxes`);

    await inPage(app, "const area = document.querySelector('.rich-scroll'); area.scrollTop = area.scrollHeight / 2");
    await waitFor(async () => {
      const points = await Promise.all([0.1, 0.5, 0.9].map((fraction) => blockAt(app, fraction)));
      return points.every((point) => point && !point.box);
    }, { what: "the blocks in view to be drawn" });
    const middle = await blockAt(app, 0.5);
    assert.match(middle.text, /^Paragraph \d+ of a long note/);
    // Once drawn, the view stays where it is.
    await sleep(500);
    assert.deepEqual(await blockAt(app, 0.5), middle);
    await app.screenshot("visual-long-note-middle");

    const number = Number(/^Paragraph (\d+)/.exec(middle.text)[1]);
    await app.session.click(await app.session.findByXPath(`//div[contains(@class, "ProseMirror")]/p[starts-with(., "Paragraph ${number} ")]`));
    await app.session.press(KEY.end);
    await app.session.typeKeys("!");
    await waitForDisk(app, "Long.md", LONG_NOTE.replace(`${paragraphs[number - 1]}\n`, `${paragraphs[number - 1]}!\n`));
  });

  test("Ctrl+End reaches the end of the note, beyond what is drawn", async () => {
    await app.session.press(KEY.control, KEY.end);
    await app.session.typeKeys("?");
    await waitFor(() => disk(app, "Long.md").endsWith("in the window.?\n"), { what: "the mark at the note's end" });
    assert.equal((await blockAt(app, 0.9))?.box, false);
  });
});

describe("what a note holds is never fetched or run", () => {
  let app;
  let server;
  before(async () => {
    server = await recordRequests();
    const { origin } = server;
    app = await launchOn(
      {
        "Media.md":
          `![diagram](${origin}/diagram.png "Diagram")\n\n` +
          `<img src="${origin}/raw.png">\n\n` +
          `A [link](${origin}/page) and <span onclick="window.__ran = true">raw</span>.\n\n` +
          `<script>window.__ran = true</script>\n`,
      },
      { editorMode: "visual" },
    );
    await recordPolicyViolations(app);
  });
  after(async () => {
    await app?.close();
    server?.close();
  });

  test("images are placeholders, links inert text and raw HTML visible text", async () => {
    await openNote(app, "Media.md");
    await waitForVisualEditor(app);
    const { origin } = server;
    assert.deepEqual(
      await inPage(app, "return [...document.querySelectorAll('.ProseMirror .image-placeholder')].map((e) => [e.innerText, e.title])"),
      [["[Image: diagram]", `${origin}/diagram.png`]],
    );
    assert.deepEqual(
      await inPage(app, "return [...document.querySelectorAll('.ProseMirror .rich-link')].map((e) => [e.innerText, e.title])"),
      [["link", `${origin}/page`]],
    );
    assert.deepEqual(await textsOf(app, '.ProseMirror [data-type="html"]'), [
      `<img src="${origin}/raw.png">`,
      '<span onclick="window.__ran = true">',
      "</span>",
      "<script>window.__ran = true</script>",
    ]);
    // (The editor's own cursor helpers are images without a source.)
    assert.deepEqual(
      await inPage(
        app,
        "return [...document.querySelectorAll('.rich-editor :is([src], a, script, [onclick])')].map((e) => e.outerHTML.slice(0, 200))",
      ),
      [],
    );

    await app.session.click(await app.session.find(".ProseMirror .rich-link"));
    await sleep(1000);
    assert.deepEqual(server.requests, [], "the note's addresses were requested");
    assert.deepEqual(await inPage(app, "return window.__violations"), []);
    assert.equal(await inPage(app, "return window.__ran === undefined"), true);
    assert.equal(await textOf(app, ".notes-reader-path"), "Media.md", "the click followed the link");
  });
});

describe("the formatting toolbar", () => {
  let app;
  before(async () => {
    app = await launchOn({ "Table.md": "# Table\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nAfter.\n" }, { editorMode: "visual" });
  });
  after(() => app?.close());

  test("table buttons show only inside a table; the link form refuses scripts and links a typed address", async () => {
    await openNote(app, "Table.md");
    await waitForVisualEditor(app);
    const labels = () => inPage(app, "return [...document.querySelectorAll('.format-toolbar button')].map((b) => b.getAttribute('aria-label'))");
    assert.ok(!(await labels()).includes("Add table row"));
    await app.session.click(await app.session.find(".ProseMirror td"));
    await waitFor(async () => (await labels()).includes("Add table row"), { what: "the table buttons" });
    assert.deepEqual((await labels()).slice(-2), ["Add table row", "Add table column"]);
    await app.session.command("POST", "/window/rect", { width: 1280, height: 820 });
    await sleep(400);
    await app.screenshot("visual-editor-1280");

    await app.session.click(await app.session.find(".ProseMirror > p:last-child"));
    await app.session.press(KEY.control, KEY.end);
    await app.session.typeKeys(" ");
    await clickButton(app, "Insert link");
    await app.session.typeKeys("JavaScript:alert(1)");
    await clickButton(app, "Apply");
    await waitFor(() => textOf(app, ".link-form [role=alert]"), { what: "the refusal" });
    assert.equal(await textOf(app, ".link-form [role=alert]"), "Enter a URL such as https://example.com/notes.");
    assert.equal(await inPage(app, "return document.getElementById('link-url').placeholder"), "https://example.com/notes");
    await app.session.command("POST", "/window/rect", { width: 900, height: 820 });
    await sleep(400);
    await app.screenshot("visual-editor-900");

    await inPage(app, "document.getElementById('link-url').select()");
    await app.session.typeKeys("https://example.org/garden");
    await clickButton(app, "Apply");
    await waitForDisk(app, "Table.md", "# Table\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nAfter. <https://example.org/garden>\n");
    assert.equal(await textOf(app, ".link-form"), null, "the form closes");
  });
});
