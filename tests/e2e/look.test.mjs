// The window's look read from computed styles and layout boxes, at the four
// breakpoints and on either side of them. Screenshots are written for a person
// to look at; nothing compares pixels.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { sleep, waitFor } from "./harness/app.mjs";
import { chooseEditorMode, clickButton, inPage, launchOn, openFromList } from "./harness/page.mjs";

const EIGHTY_COLUMNS = "Eighty columns of prose: a line that a careful writer wrapped by hand at eighty.";

const files = {
  "Ideas/Garden.md":
    "# Garden\n\n" +
    "| Name | Amount | Where | Notes |\n|---|---|---|---|\n" +
    "| Marigold | 12 | bed | Plant them near the tomatoes, where they keep the whiteflies away and bring the bees to the flowers all summer long. |\n\n" +
    `${EIGHTY_COLUMNS}\n`,
  "Groceries.md": "# Groceries\n\nApples and pears\n",
};
// Enough folders for the tree to scroll.
for (let i = 0; i < 14; i++) files[`Folder ${i}/Sub/note${i}.md`] = `note ${i}\n`;

async function resize(app, width, height) {
  await app.session.command("POST", "/window/rect", { width, height });
  await waitFor(() => inPage(app, "return innerWidth === arguments[0] && innerHeight === arguments[1]", width, height), {
    what: `a ${width} × ${height} window`,
  });
  await sleep(300);
}

const styleOf = (app, css, properties) =>
  inPage(
    app,
    `const element = document.querySelector(arguments[0]);
     if (!element) return null;
     const style = getComputedStyle(element);
     return Object.fromEntries(arguments[1].map((name) => [name, style.getPropertyValue(name).trim()]));`,
    css,
    properties,
  );

const columns = (template) => template.split(" ").filter((value) => value !== "");

// A font stack as a list of family names without quotes.
const families = (stack) => stack.split(",").map((name) => name.trim().replace(/^"|"$/g, ""));

describe("the look of the window", () => {
  let app;
  before(async () => {
    app = await launchOn(files);
    // The preview is on from the start: stored, then read by a reloaded page.
    await inPage(app, "localStorage.setItem('fernleaf-preview', 'true')");
    await chooseEditorMode(app, "source");
  });
  after(() => app?.close());

  test("the tokens, colours and font stacks", async () => {
    const root = await styleOf(app, ":root", ["--green", "--muted", "--border", "--font-mono", "font-family"]);
    assert.deepEqual([root["--green"], root["--muted"], root["--border"]], ["#366754", "#90958d", "#e7e9e1"]);
    // The macOS and Windows faces stay first; Linux faces come before the generic family.
    assert.deepEqual(families(root["font-family"]), [
      "-apple-system",
      "BlinkMacSystemFont",
      "Segoe UI",
      "Cantarell",
      "Ubuntu",
      "Noto Sans",
      "DejaVu Sans",
      "sans-serif",
    ]);
    assert.deepEqual(families(root["--font-mono"]), [
      "SFMono-Regular",
      "Consolas",
      "Liberation Mono",
      "Noto Sans Mono",
      "Ubuntu Mono",
      "DejaVu Sans Mono",
      "monospace",
    ]);
    assert.deepEqual(await styleOf(app, ":root", ["background-color", "color"]), {
      "background-color": "rgb(250, 250, 247)",
      color: "rgb(52, 58, 52)",
    });
    assert.deepEqual(await styleOf(app, "body", ["margin-top", "box-sizing"]), { "margin-top": "0px", "box-sizing": "border-box" });
    assert.deepEqual(await styleOf(app, ".navigation-rail", ["width", "background-color"]), {
      width: "48px",
      "background-color": "rgb(236, 239, 233)",
    });
    assert.deepEqual(await styleOf(app, ".main-panel", ["background-color"]), { "background-color": "rgb(253, 253, 251)" });
    assert.deepEqual(await styleOf(app, ".rail-logo img", ["width", "height"]), { width: "30px", height: "30px" });
  });

  // [window width, Home side padding, Home grid columns, top bar side padding]
  const homeWidths = [
    [1280, 76.8, 2, "32px"],
    [1050, 63, 2, "32px"],
    [950, 57, 2, "16px"],
    [850, 24, 2, "16px"],
    [760, 24, 2, "16px"],
  ];
  test("the Home page at each width", async () => {
    for (const [width, sidePadding, gridColumns, topbarPadding] of homeWidths) {
      await resize(app, width, 820);
      const home = await styleOf(app, ".home-page", ["padding-left", "padding-top", "overflow-y"]);
      assert.ok(Math.abs(parseFloat(home["padding-left"]) - sidePadding) < 0.01, `Home side padding at ${width}px: ${home["padding-left"]}`);
      assert.equal(home["padding-top"], width <= 900 ? "26px" : "28px", `Home top padding at ${width}px`);
      assert.equal(home["overflow-y"], "auto", "the Home page scrolls as a whole");
      const grid = await styleOf(app, ".home-grid", ["grid-template-columns", "column-gap"]);
      assert.equal(columns(grid["grid-template-columns"]).length, gridColumns, `Home grid at ${width}px`);
      assert.equal(grid["column-gap"], width <= 900 ? "20px" : "30px");
      assert.equal((await styleOf(app, ".topbar", ["padding-left"]))["padding-left"], topbarPadding);
      await app.screenshot(`look-home-${width}`);
    }
    // The window is never narrower than 760px, so the narrowest rule is read from the sheet.
    const narrowest = await inPage(
      app,
      `const rules = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]);
       const media = rules.filter((rule) => rule.conditionText === '(max-width: 680px)');
       return media.flatMap((rule) => [...rule.cssRules].map((inner) => [inner.selectorText, inner.style.gridTemplateColumns]));`,
    );
    assert.deepEqual(narrowest, [[".home-grid", "minmax(0px, 1fr)"]]);
  });

  // [window width, file browser's fixed columns, folder drop-down shown, page side padding]
  const filesWidths = [
    [1280, ["210px", "260px"], false, "32px"],
    [1101, ["210px", "260px"], false, "32px"],
    [1050, ["220px"], true, "32px"],
    [950, ["220px"], true, "32px"],
    [850, ["220px"], true, "20px"],
    [760, ["220px"], true, "20px"],
  ];
  test("the Files page at each width", async () => {
    await resize(app, 1280, 820);
    await clickButton(app, "Files");
    await waitFor(() => inPage(app, "return document.querySelectorAll('.document-card').length === 16"), {
      what: "the file list",
    });
    for (const [width, fixed, dropDown, sidePadding] of filesWidths) {
      await resize(app, width, 820);
      const browser = columns((await styleOf(app, ".notes-browser", ["grid-template-columns"]))["grid-template-columns"]);
      assert.deepEqual(browser.slice(0, -1), fixed, `columns at ${width}px: ${browser}`);
      const select = await styleOf(app, ".notes-folder-select", ["display"]);
      assert.equal(select.display !== "none", dropDown, `folder drop-down at ${width}px`);
      const folders = await styleOf(app, ".notes-folder-panel", ["display"]);
      assert.equal(folders.display === "none", dropDown, `folder column at ${width}px`);
      const page = await styleOf(app, ".notes-page", ["padding-left", "overflow-y"]);
      assert.deepEqual([page["padding-left"], page["overflow-y"]], [sidePadding, "hidden"], `page at ${width}px`);
      await app.screenshot(`look-files-${width}`);
    }
    // Hiding the folders gives the file list and the viewer, wide or narrow.
    await resize(app, 1280, 820);
    await clickButton(app, "Toggle files sidebar");
    const hidden = columns((await styleOf(app, ".notes-browser", ["grid-template-columns"]))["grid-template-columns"]);
    assert.deepEqual(hidden.slice(0, -1), ["260px"]);
    await clickButton(app, "Toggle files sidebar");
  });

  test("the reader: 80 columns on a line, editor above the preview, side by side when focused, a fair share when short", async () => {
    await resize(app, 1280, 820);
    await openFromList(app, "Ideas/Garden.md");

    // In the default window, beside the folders and the file list, a line of 80 columns stays whole.
    await clickButton(app, "Toggle preview");
    await waitFor(() => inPage(app, "return !document.querySelector('.preview-panel')"), { what: "the preview to close" });
    const rows = await inPage(
      app,
      `const line = [...document.querySelectorAll('.cm-line')].find((l) => l.textContent === arguments[0]);
       const range = document.createRange();
       range.selectNodeContents(line);
       return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;`,
      EIGHTY_COLUMNS,
    );
    assert.equal(EIGHTY_COLUMNS.length, 80);
    assert.equal(rows, 1, "the 80-column line is drawn on one line");
    const padding = await styleOf(app, ".cm-line", ["padding-left", "padding-right"]);
    assert.ok(parseFloat(padding["padding-left"]) >= 24 && parseFloat(padding["padding-left"]) <= 48, JSON.stringify(padding));
    await clickButton(app, "Toggle preview");
    await waitFor(() => inPage(app, "return !!document.querySelector('.preview-panel')"), { what: "the preview" });

    const boxes = () =>
      inPage(
        app,
        `const box = (css) => document.querySelector(css)?.getBoundingClientRect().toJSON();
         const preview = document.querySelector('.preview-panel');
         return { panels: getComputedStyle(document.querySelector('.document-panels')).flexDirection,
                  editor: box('.editor-panel'), preview: box('.preview-panel'),
                  previewBorder: preview && [getComputedStyle(preview).borderTopWidth, getComputedStyle(preview).borderLeftWidth] };`,
      );
    const stacked = await boxes();
    assert.equal(stacked.panels, "column");
    assert.ok(Math.abs(stacked.editor.height - stacked.preview.height) <= 1, JSON.stringify(stacked));
    assert.ok(Math.abs(stacked.editor.width - stacked.preview.width) <= 1, "the preview spans the full width");
    assert.deepEqual(stacked.previewBorder, ["1px", "0px"]);
    await app.screenshot("look-reader-1280");

    await clickButton(app, "Focus on document");
    const beside = await boxes();
    assert.equal(beside.panels, "row");
    assert.ok(Math.abs(beside.editor.width - beside.preview.width) <= 1, JSON.stringify(beside));
    assert.deepEqual(beside.previewBorder, ["0px", "1px"]);
    assert.equal(columns((await styleOf(app, ".notes-browser", ["grid-template-columns"]))["grid-template-columns"]).length, 1);
    await app.screenshot("look-reader-focused-1280");
    await clickButton(app, "Show notes and folders");

    // A short window still gives the editor several lines above the preview.
    await resize(app, 760, 520);
    const lines = await inPage(
      app,
      `const scroller = document.querySelector('.cm-scroller');
       const content = getComputedStyle(document.querySelector('.cm-content'));
       const lineHeight = parseFloat(getComputedStyle(scroller).lineHeight);
       return (scroller.clientHeight - parseFloat(content.paddingTop)) / lineHeight;`,
    );
    assert.ok(lines >= 5, `the editor shows ${lines.toFixed(1)} lines at 760 × 520`);
    await app.screenshot("look-reader-760x520");
  });

  test("controls fit their labels, focus rings are drawn whole, and table words stay whole", async () => {
    await resize(app, 1280, 820);
    const fit = await inPage(
      app,
      `const rect = (element) => element.getBoundingClientRect();
       const textRect = (node) => { const range = document.createRange(); range.selectNodeContents(node); return range.getBoundingClientRect(); };
       const context = document.createElement('canvas').getContext('2d');
       const select = document.querySelector('.documents-sort select');
       const style = getComputedStyle(select);
       context.font = style.font;
       const longest = Math.max(...[...select.options].map((option) => context.measureText(option.text).width));
       const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
       const sortLabel = [...select.parentElement.childNodes].find((node) => node.nodeType === 3 && node.textContent.trim() === 'Sort');

       const inside = (element, scroller) => {
         const outer = rect(scroller);
         const left = outer.left + scroller.clientLeft;
         const box = rect(element);
         return { before: box.left - left, after: left + scroller.clientWidth - box.right };
       };
       const search = document.querySelector('.task-search input');
       const searchStyle = getComputedStyle(search);
       context.font = searchStyle.font;
       const placeholder = context.measureText(search.placeholder).width;
       const searchRoom = search.clientWidth - parseFloat(searchStyle.paddingLeft) - parseFloat(searchStyle.paddingRight);
       const rows = document.querySelector('.document-rows');
       const tree = document.querySelector('.document-folders');
       const choices = [...tree.querySelectorAll('.folder-choice')];
       return {
         appearance: style.appearance || style.webkitAppearance,
         longest, room, maxWidth: style.maxWidth, placeholder, searchRoom,
         sortGap: rect(select).left - textRect(sortLabel).right,
         card: inside(rows.querySelector('.document-card'), rows),
         treeScrolls: tree.scrollHeight > tree.clientHeight,
         folders: choices.map((choice) => inside(choice, tree)),
       };`,
    );
    // The native arrow would take the label's room: the select draws its own.
    assert.equal(fit.appearance, "none");
    assert.equal(fit.maxWidth, "65px");
    assert.ok(fit.longest <= fit.room, `the longest sort label (${fit.longest}px) fits in ${fit.room}px`);
    assert.ok(fit.placeholder <= fit.searchRoom, `the search hint (${fit.placeholder}px) fits in ${fit.searchRoom}px`);
    // A focus ring is 2px wide at a 3px offset: 5px around the control.
    assert.ok(fit.sortGap >= 5, `"Sort" stays clear of the select's ring (${fit.sortGap}px)`);
    assert.ok(fit.card.before >= 5 && fit.card.after >= 5, `a card's ring fits its scroller: ${JSON.stringify(fit.card)}`);
    assert.ok(fit.treeScrolls, "the folder tree scrolls in this window");
    for (const room of fit.folders) {
      assert.ok(room.before >= 5 && room.after >= 5, `a folder's ring and count clear the tree's edges: ${JSON.stringify(room)}`);
    }

    // In the narrow preview the table widens and scrolls rather than splitting short words.
    await resize(app, 760, 520);
    const cells = await inPage(
      app,
      `return [...document.querySelectorAll('.markdown-preview th')].map((cell) => {
         const range = document.createRange();
         range.selectNodeContents(cell);
         return [cell.textContent, new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size];
       });`,
    );
    assert.deepEqual(cells, [["Name", 1], ["Amount", 1], ["Where", 1], ["Notes", 1]]);
    const paragraph = await styleOf(app, ".markdown-preview", ["overflow-wrap"]);
    assert.equal(paragraph["overflow-wrap"], "anywhere", "long words still break in paragraphs");
    await app.screenshot("look-preview-table-760x520");
  });
});
