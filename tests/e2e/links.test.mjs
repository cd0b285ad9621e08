// Links between notes, a note's own pictures, front matter and ranked search
// in the real window: links into the folder open their files, pictures are
// drawn from the folder and nothing is fetched from the network.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { makeSandbox, waitFor } from "./harness/app.mjs";
import { installRecordingBrowser } from "./harness/browser.mjs";
import { pngOf } from "./harness/png.mjs";
import { chooseEditorMode, inPage, launchOn, openFile, recordPolicyViolations, textOf, textsOf } from "./harness/page.mjs";
import { recordRequests } from "./harness/requestRecorder.mjs";
import { KEY } from "./harness/webdriver.mjs";

const FILLER = Array.from({ length: 80 }, (_, i) => `Line ${i} of the plan, long enough to fill the view.`).join("\n\n");

const readerPath = (app) => textOf(app, ".notes-reader-path");
const noticeText = (app) => textOf(app, ".notice-message");

// Whether the heading with `text` is at the top of the scrolled preview or editor.
const headingInView = (app, scroller, text) =>
  inPage(
    app,
    `const scroller = document.querySelector(arguments[0]);
     const heading = [...(scroller?.querySelectorAll('h1,h2,h3') ?? [])].find((h) => h.textContent.trim() === arguments[1]);
     if (!scroller || !heading || scroller.scrollTop < 50) return false;
     const top = heading.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
     return top >= -2 && top < scroller.clientHeight / 2;`,
    scroller,
    text,
  );

// Whether the Markdown editor's cursor is on the line `text`, scrolled to the top half of the editor.
const sourceLineInView = (app, text) =>
  inPage(
    app,
    `const scroller = document.querySelector('.editor-panel .cm-scroller');
     const line = document.querySelector('.editor-panel .cm-activeLine');
     if (!scroller || !line || line.textContent !== arguments[0] || scroller.scrollTop < 50) return false;
     const top = line.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
     return top >= -2 && top < scroller.clientHeight / 2;`,
    text,
  );

async function ctrlClick(app, element) {
  const origin = { "element-6066-11e4-a52e-4f735466cecf": element };
  await app.session.command("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [{ type: "keyDown", value: KEY.control }, { type: "pause" }, { type: "pause" }, { type: "pause" }, { type: "keyUp", value: KEY.control }],
      },
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pause" },
          { type: "pointerMove", origin, x: 0, y: 0 },
          { type: "pointerDown", button: 0 },
          { type: "pointerUp", button: 0 },
          { type: "pause" },
        ],
      },
    ],
  });
  await app.session.command("DELETE", "/actions");
}

describe("links, pictures and properties", () => {
  let app;
  let server;
  let opened;
  before(async () => {
    server = await recordRequests();
    const { origin } = server;
    const sandbox = makeSandbox();
    opened = installRecordingBrowser(sandbox);
    app = await launchOn(
      {
      "Start.md":
        "---\ntitle: Start page\ntags:\n  - guide\n  - links\n---\n# Start\n\n" +
        "Read [the plan](Projects/Plan%20B.md#Budget) next, or [[ideas|my ideas]], or [[Nowhere]].\n\n" +
        "![local chart](img/chart.png)\n\n" +
        `![remote](${origin}/remote.png) ![[diagram.svg]] ![gone](img/gone.png)\n\n` +
        `A [web page](${origin}/page).\n`,
      "Projects/Plan B.md": `# Plan B\n\n${FILLER}\n\n## Budget\n\nMoney.\n\n${FILLER}\n`,
      "Archive/Old/Ideas.md": "# Old ideas\n",
      "Ideas.md": "# Ideas\n\nThe newer ones.\n",
      "img/chart.png": pngOf(40, 20),
      "diagram.svg":
        '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="30"><rect width="60" height="30" fill="#366754"/>' +
        "<script>parent.window.__svgRan = true</script></svg>",
      },
      { sandbox },
    );
    await inPage(app, "localStorage.setItem('fernleaf-preview', 'true')");
    await chooseEditorMode(app, "source");
    await recordPolicyViolations(app);
  });
  after(async () => {
    await app?.close();
    server?.close();
  });

  test("the preview shows front matter as properties and draws the folder's pictures, fetching nothing", async () => {
    await openFile(app, "Start.md");
    const properties = await waitFor(
      () =>
        inPage(
          app,
          "return [...document.querySelectorAll('.preview-panel .front-matter-properties > div')].map((row) => [...row.querySelectorAll('dt, dd > span')].map((e) => e.textContent).join(' '))",
        ).then((rows) => (rows.length ? rows : null)),
      { what: "the properties" },
    );
    assert.deepEqual(properties, ["title Start page", "tags guide links"]);
    assert.equal(await inPage(app, "return document.querySelectorAll('.preview-panel hr').length"), 0);
    const pictures = await waitFor(
      () =>
        inPage(
          app,
          `const images = [...document.querySelectorAll('.preview-panel img.note-picture')];
           return images.length === 2 && images.every((i) => i.complete && i.naturalWidth > 0)
             ? images.map((i) => [i.alt, i.naturalWidth, i.getAttribute('src').slice(0, 15)]) : null;`,
        ),
      { what: "the pictures drawn" },
    );
    assert.deepEqual(pictures, [
      ["local chart", 40, "data:image/png;"],
      ["diagram.svg", 60, "data:image/svg+"],
    ]);
    assert.deepEqual(await textsOf(app, ".preview-panel .image-placeholder"), ["[Image: remote]", "[Image: gone: not found]"]);
    // A picture is no wider than the column it stands in.
    assert.equal(
      await inPage(app, "const i = document.querySelector('.preview-panel img.note-picture'); return i.getBoundingClientRect().width <= i.parentElement.getBoundingClientRect().width"),
      true,
    );
    await app.screenshot("links-preview");
    assert.deepEqual(server.requests, []);
    assert.equal(await inPage(app, "return window.__svgRan === undefined"), true);
    assert.deepEqual(await inPage(app, "return window.__violations"), []);
  });

  test("a click in the preview opens a relative link at its heading, a wiki link by name, and names a missing one", async () => {
    await openFile(app, "Start.md");
    const click = async (text) =>
      app.session.click(await app.session.findByXPath(`//*[contains(@class,'preview-link') and normalize-space()='${text}']`));

    await click("the plan");
    await waitFor(async () => (await readerPath(app)) === "Projects/Plan B.md", { what: "the relative link's note" });
    await waitFor(() => headingInView(app, ".preview-panel .markdown-preview", "Budget"), { what: "the Budget heading in view" });
    // The Markdown editor beside the preview goes there too, its cursor on the heading.
    await waitFor(() => sourceLineInView(app, "## Budget"), { what: "the Budget heading in the Markdown editor" });
    await app.screenshot("links-followed-heading");

    await openFile(app, "Start.md");
    await waitFor(() => textOf(app, ".preview-panel .wiki-link"), { what: "the preview" });
    await click("my ideas");
    await waitFor(async () => (await readerPath(app)) === "Ideas.md", { what: "the shortest path of the wiki link" });

    await openFile(app, "Start.md");
    await waitFor(() => textOf(app, ".preview-panel .wiki-link"), { what: "the preview" });
    await click("Nowhere");
    await waitFor(async () => (await noticeText(app)) === "Cannot open Nowhere: no such note in this folder.", {
      what: "the notice naming the missing note",
    });
    assert.equal(await readerPath(app), "Start.md");

    // A web link stays inert; its menu offers to copy it or open it in the browser.
    await click("web page");
    assert.equal(await readerPath(app), "Start.md");
    await inPage(
      app,
      "const l = [...document.querySelectorAll('.preview-panel .preview-link')].find((e) => e.textContent === 'web page'); const r = l.getBoundingClientRect(); l.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: r.left + 4, clientY: r.bottom }))",
    );
    assert.deepEqual(await textsOf(app, ".link-menu button"), ["Copy link address", "Open in browser"]);
    await app.screenshot("links-web-menu");
    await app.session.press(KEY.escape);
    await waitFor(async () => (await textOf(app, ".link-menu")) === null, { what: "the menu to close" });
    assert.deepEqual(opened(), []);
    // Only the person's choice hands the address to the desktop's browser; the page fetches nothing.
    const webLink = await app.session.findByXPath("//*[contains(@class,'preview-link') and normalize-space()='web page']");
    await app.session.command("POST", "/actions", {
      actions: [
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", origin: { "element-6066-11e4-a52e-4f735466cecf": webLink }, x: 0, y: 0 },
            { type: "pointerDown", button: 2 },
            { type: "pointerUp", button: 2 },
          ],
        },
      ],
    });
    await app.session.command("DELETE", "/actions");
    await app.session.click(
      await waitFor(() => app.session.findByXPath("//*[@class='link-menu']//button[normalize-space()='Open in browser']").catch(() => null), {
        what: "the link's menu",
      }),
    );
    await waitFor(() => opened().length === 1, { what: "the browser to be started" });
    assert.deepEqual(opened(), [`${server.origin}/page`]);
    assert.deepEqual(server.requests, []);
  });

  test("in the visual editor a click places the caret and Ctrl+click follows the link", async () => {
    await chooseEditorMode(app, "visual");
    await openFile(app, "Start.md");
    const wiki = await waitFor(() => app.session.find(".ProseMirror .wiki-link").catch(() => null), {
      timeoutMs: 20000,
      what: "the visual editor's wiki link",
    });
    assert.equal(await textOf(app, ".ProseMirror .wiki-link"), "my ideas");
    assert.equal(
      await inPage(app, "return document.querySelector('.ProseMirror .wiki-link').title"),
      "Ctrl+click to open ideas",
    );
    await waitFor(() => inPage(app, "return document.querySelectorAll('.ProseMirror img.note-picture').length === 2"), {
      what: "the pictures in the visual editor",
    });
    await app.screenshot("links-visual");
    await app.session.click(wiki);
    assert.equal(await readerPath(app), "Start.md");
    await ctrlClick(app, wiki);
    await waitFor(async () => (await readerPath(app)) === "Ideas.md", { what: "Ctrl+click to open the wiki link" });
    await openFile(app, "Start.md");
    const relative = await waitFor(
      () => app.session.find(".ProseMirror .rich-link[data-href='Projects/Plan%20B.md#Budget']").catch(() => null),
      { timeoutMs: 20000, what: "the relative link" },
    );
    await ctrlClick(app, relative);
    await waitFor(async () => (await readerPath(app)) === "Projects/Plan B.md", { what: "Ctrl+click on the relative link" });
    await waitFor(() => headingInView(app, ".rich-scroll", "Budget"), { what: "the Budget heading in the visual editor" });
    assert.deepEqual(server.requests, []);
    await chooseEditorMode(app, "source");
  });
});

describe("search that ranks", () => {
  let app;
  before(async () => {
    app = await launchOn({
      "About/Using callouts.md": "# Using them\n",
      "Archive/Callouts reference.md": "# Reference\n",
      "Body.md": "Callouts are boxes.\n",
      "Callouts.md": "# Callouts\n",
      "Notes on boxes.md": "Callouts hold a note.\n\nNested callouts too.\n",
      "Other.md": "Nothing here.\n",
    });
  });
  after(() => app?.close());

  const cards = () => inPage(app, "return [...document.querySelectorAll('.document-card')].map((c) => c.title)");

  test("a search for a file's own name lists it first, by relevance, with the words marked", async () => {
    await app.session.click(await waitFor(() => app.session.find('button[aria-label="Files"]').catch(() => null), { what: "the rail" }));
    const field = await waitFor(() => app.session.find('input[aria-label="Search files"]:not([disabled])').catch(() => null), {
      timeoutMs: 30000,
      what: "the search field",
    });
    await app.session.type(field, "callouts");
    // Of the notes that hold it, the one with more matching lines first.
    const order = ["Callouts.md", "Archive/Callouts reference.md", "About/Using callouts.md", "Notes on boxes.md", "Body.md"];
    await waitFor(async () => JSON.stringify(await cards()) === JSON.stringify(order), { what: "the ranked results" });
    assert.equal(await inPage(app, "return document.querySelector('select[aria-label=\"Sort files\"]').value"), "relevance");
    assert.deepEqual(
      await inPage(app, "return [...document.querySelectorAll('select[aria-label=\"Sort files\"] option')].map((o) => o.textContent)"),
      ["Recent", "Name", "Relevance"],
    );
    // The control makes room for its longer label.
    const fit = await inPage(
      app,
      `const select = document.querySelector('select[aria-label="Sort files"]');
       const style = getComputedStyle(select);
       const context = document.createElement('canvas').getContext('2d');
       context.font = style.font;
       return { label: context.measureText('Relevance').width, room: select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) };`,
    );
    assert.ok(fit.label <= fit.room, `"Relevance" (${fit.label}px) fits in ${fit.room}px`);
    assert.deepEqual(
      await textsOf(app, ".document-card:first-child mark"),
      ["Callouts", "Callouts"],
    );
    assert.deepEqual(await textsOf(app, ".document-card[title='Body.md'] mark"), ["Callouts"]);
    await app.screenshot("search-ranked");

    // The person can pick another order for the results.
    await inPage(
      app,
      "const s = document.querySelector('select[aria-label=\"Sort files\"]'); s.value = 'name'; s.dispatchEvent(new Event('change', { bubbles: true }))",
    );
    await waitFor(async () => (await cards())[0] === "Body.md", { what: "the results by name" });

    // Without a search there is nothing to rank by.
    await app.session.click(await app.session.find('button[aria-label="Clear search"]'));
    await waitFor(async () => (await cards()).length === 6, { what: "all files" });
    assert.deepEqual(
      await inPage(app, "return [...document.querySelectorAll('select[aria-label=\"Sort files\"] option')].map((o) => o.value)"),
      ["recent", "name"],
    );
  });
});
