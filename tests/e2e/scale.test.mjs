import assert from "node:assert/strict";
import { appendFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, makeSandbox, sleep, waitFor, writeRegistry } from "./harness/app.mjs";
import { KEY } from "./harness/webdriver.mjs";
import { chooseEditorMode, editorLines, inPage, launchOn, openFromHome, textOf } from "./harness/page.mjs";

const lines = (count, label) => Array.from({ length: count }, (_, i) => `${label} line ${i + 1}`).join("\n") + "\n";

// Where the caret is and how far the editor is scrolled, as a person sees them.
const editorPlace = (app) =>
  inPage(
    app,
    "return { line: document.querySelector('.cm-activeLine')?.textContent, top: document.querySelector('.cm-scroller').scrollTop }",
  );

describe("a long note changed by another program", () => {
  let app;
  before(async () => {
    app = await launchOn({ "Long.md": lines(3000, "long") });
    await openFromHome(app, "Long.md");
  });
  after(() => app?.close());

  test("keeps the caret on its line and the view where it was", async () => {
    await app.session.click(await app.session.find(".cm-content"));
    await app.session.press(KEY.control, KEY.home);
    for (let i = 0; i < 30; i++) await app.session.press(KEY.pageDown);
    await sleep(200);
    const placed = await editorPlace(app);
    assert.ok(placed.top > 1000, `scrolled into the note (${placed.top})`);
    assert.match(placed.line, /^long line \d+$/);

    appendFileSync(join(app.sandbox.notes, "Long.md"), "appended by another program\n");
    // The appended line lies far below the view, so it may not be drawn: the footer counts it.
    const words = async () => Number(/^([^a-z]+) words/.exec(await textOf(app, ".document-footer"))[1].replace(/\D/g, ""));
    await waitFor(async () => (await words()) === 3000 * 3 + 4, { what: "the outside change in the note" });
    await sleep(100);
    const after = await editorPlace(app);
    assert.equal(after.line, placed.line);
    assert.ok(Math.abs(after.top - placed.top) <= 1, `scroll ${placed.top} → ${after.top}`);
    assert.equal(await textOf(app, ".save-status"), "Saved");
  });
});

describe("a large folder restored at start", () => {
  let app;
  before(async () => {
    const sandbox = makeSandbox();
    for (let folder = 0; folder < 10; folder++) {
      const dir = join(sandbox.notes, `folder${folder}`);
      mkdirSync(dir);
      for (let i = 0; i < 1000; i++) writeFileSync(join(dir, `note${i}.md`), `# Note ${i}\n\nsome text\n`);
    }
    writeRegistry(sandbox, { active: sandbox.notes });
    app = await App.launch({ sandbox });
  });
  after(() => app?.close());

  test("never tells the user it has no folder or no notes while loading", async () => {
    const falseTexts = ["Choose a folder to get started", "No Markdown files yet", "Select a folder to see", "Open your folder", "No supported files here yet"];
    const seen = new Set();
    const look = async () => {
      let text;
      try {
        // Until the reload has replaced it, the page that was there is not the one to look at.
        text = await inPage(app, "return window.__replaced ? '' : document.body.innerText");
      } catch (error) {
        // A look in flight as the page reloads sees no page: nothing to check yet.
        if (/unload|no such frame/i.test(String(error?.message))) return "";
        throw error;
      }
      for (const wrong of falseTexts) if (text.includes(wrong)) seen.add(wrong);
      return text;
    };
    await inPage(app, "window.__replaced = true; location.reload()");
    await waitFor(async () => (await look()).includes("Recently changed"), { intervalMs: 10, what: "the notes on Home" });
    await inPage(app, "document.querySelector('button[aria-label=Files]').click()");
    await waitFor(async () => (await look()).includes("10000 supported files"), { intervalMs: 10, what: "the file list" });
    assert.deepEqual([...seen], []);
  });
});

describe("the preview of a large note", () => {
  let app;
  before(async () => {
    const paragraph = "A paragraph of ordinary words, long enough to make the note large. ".repeat(8);
    const body = Array.from({ length: 2500 }, (_, i) => `## Part ${i}\n\n${paragraph}\n`).join("\n");
    app = await launchOn({ "Large.md": `# Large\n\n${body}` });
    // The preview preference is read when the page starts, which the mode's reload waits for.
    await inPage(app, "localStorage.setItem('fernleaf-preview', 'true')");
    await chooseEditorMode(app, "source");
    await openFromHome(app, "Large.md");
  });
  after(() => app?.close());

  test("ends showing the final text after a burst of typing", async () => {
    await waitFor(() => inPage(app, "return document.querySelectorAll('.markdown-preview h2').length === 2500"), {
      timeoutMs: 20000,
      what: "the whole note in the preview",
    });
    // A click on the first line puts the caret after its text.
    await app.session.click(await app.session.find(".cm-content .cm-line"));
    await app.session.typeKeys(" burst of typing");
    await waitFor(() => inPage(app, "return document.querySelector('.markdown-preview h1').textContent === 'Large burst of typing'"), {
      timeoutMs: 5000,
      what: "the typed words in the preview",
    });
    assert.equal((await editorLines(app))[0], "# Large burst of typing");
    assert.equal(await inPage(app, "return document.querySelectorAll('.markdown-preview h2').length"), 2500);
  });
});
