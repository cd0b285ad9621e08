// Keeping a folder of notes in order from the window: rename, move and delete
// by mouse and by keyboard, new folders, undo of a delete and of a tick, with
// the disk checked after each, and the menus and dialogs looked at.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, realpathSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { makeSandbox, sleep, waitFor } from "./harness/app.mjs";
import { KEY } from "./harness/webdriver.mjs";
import {
  clickButton,
  disk,
  editorLines,
  inPage,
  launchOn,
  openFromList,
  textOf,
  textsOf,
  typeAtEnd,
  xpathLiteral,
} from "./harness/page.mjs";

const F2 = "\uE032";
const F10 = "\uE03A";
const DELETE = "\uE017";
const DOWN = "\uE015";
const TAB = "\uE004";

const onDisk = (app, path) => existsSync(join(app.sandbox.notes, path));
const card = (path) => `.document-card[title=${JSON.stringify(path)}]`;
const cards = (app) => inPage(app, "return [...document.querySelectorAll('.document-card')].map((c) => c.title)");
const focusedKey = (app) => inPage(app, "return document.activeElement?.dataset.rovingKey ?? document.activeElement?.getAttribute('aria-label') ?? null");

async function resize(app, width, height) {
  await app.session.command("POST", "/window/rect", { width, height });
  await waitFor(() => inPage(app, "return innerWidth === arguments[0]", width), { what: `a ${width} px window` });
  await sleep(300);
}

// A right-click in the middle of the element, as the pointer would make it.
async function rightClick(app, css) {
  const { x, y } = await inPage(
    app,
    `const box = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`,
    css,
  );
  await app.session.command("POST", "/actions", {
    actions: [
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", origin: "viewport", x, y },
          { type: "pointerDown", button: 2 },
          { type: "pointerUp", button: 2 },
        ],
      },
    ],
  });
  await app.session.command("DELETE", "/actions");
}

// A click opens the file; the keys then act on the card clicked.
async function clickCard(app, path) {
  await app.session.click(await app.session.find(card(path)));
  await waitFor(async () => (await focusedKey(app)) === path, { what: `the focus on ${path}` });
}

async function menuItems(app) {
  await waitFor(() => inPage(app, "return !!document.querySelector('.context-menu')"), { what: "the menu" });
  return textsOf(app, ".context-menu [role='menuitem'] span");
}

async function chooseInMenu(app, label) {
  await menuItems(app);
  await app.session.click(await app.session.findByXPath(`//*[@role='menu']//button[span[normalize-space()=${xpathLiteral(label)}]]`));
}

// Types into the dialog's name field, replacing what is selected there. The
// names typed are lower-case: after a right-click, the driver types capitals
// as small letters.
async function typeName(app, text) {
  await waitFor(() => inPage(app, "return document.activeElement?.matches('.modal input')"), { what: "the name field" });
  await app.session.typeKeys(text);
}

// A drag of the element at `from` onto `to`, in two steps so that the drop
// target can be looked at in between. Driven by WebDriver pointer actions,
// WebKitGTK fires the dragstart but no dragover or drop follows under Xvfb,
// so the drag is the page's own DragEvents, which carry one DataTransfer from
// the dragstart to the drop as a real drag does.
async function startDrag(app, from, to) {
  await inPage(
    app,
    `const [from, to] = [document.querySelector(arguments[0]), document.querySelector(arguments[1])];
     const dataTransfer = new DataTransfer();
     window.__drag = { from, to, dataTransfer };
     const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer }));
     fire(from, 'dragstart');
     fire(to, 'dragenter');
     fire(to, 'dragover');`,
    from,
    to,
  );
}

async function drop(app) {
  await inPage(
    app,
    `const { from, to, dataTransfer } = window.__drag;
     const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer }));
     fire(to, 'drop');
     fire(from, 'dragend');`,
  );
}

const folderRow = (path) => `.folder-choice[aria-label=${JSON.stringify(`Folder ${path}`)}]`;
const treeFolders = (app) => inPage(app, "return [...document.querySelectorAll('.folder-choice[title]')].map((f) => f.title)");

const dialogTitle = (app) => textOf(app, ".modal h2");
const noDialog = (app) => waitFor(() => inPage(app, "return !document.querySelector('.modal')"), { what: "the dialog to close" });

describe("keeping notes in order", () => {
  let app;
  before(async () => {
    app = await launchOn({
      "Inbox/Plan.md": "# Plan\n\n- [ ] call the bank\n",
      "Inbox/scan.pdf": "%PDF-1.4\n%%EOF\n",
      "Ideas.md": "# Ideas\n\n- [ ] sketch\n",
      "Journal.md": "# Journal\n",
      "Old.md": "# Old\n",
    });
    await resize(app, 1280, 820);
    await clickButton(app, "Files");
    await waitFor(async () => (await cards(app)).length === 5, { what: "the file list" });
  });
  after(() => app?.close());

  test("rename by the card's menu (right-click): the field selects the name without .md, the open note follows with its draft", async () => {
    await openFromList(app, "Ideas.md");
    await typeAtEnd(app, "\nunsaved line");
    await rightClick(app, card("Ideas.md"));
    assert.deepEqual(await menuItems(app), ["Open", "Rename…", "Move to…", "Delete…"]);
    await app.screenshot("order-card-menu-1280");
    await chooseInMenu(app, "Rename…");
    assert.equal(await dialogTitle(app), "Rename “Ideas.md”");
    assert.equal(
      await inPage(app, "const f = document.querySelector('.modal input'); return f.value.slice(f.selectionStart, f.selectionEnd)"),
      "Ideas",
    );
    await app.screenshot("order-rename-dialog-1280");
    await typeName(app, "garden ideas");
    await app.session.press(KEY.enter);
    await noDialog(app);
    await waitFor(() => onDisk(app, "garden ideas.md"), { what: "the renamed file" });
    assert.equal(onDisk(app, "Ideas.md"), false);
    // The draft was saved before the rename, and the editor still holds it.
    assert.match(disk(app, "garden ideas.md"), /unsaved line/);
    assert.equal(await textOf(app, ".notes-reader-path"), "garden ideas.md");
    assert.ok((await editorLines(app)).includes("unsaved line"));
    assert.equal(await inPage(app, "return document.querySelector('.notice')?.innerText ?? ''"), "");
    assert.ok((await cards(app)).includes("garden ideas.md"));
    // Typing goes on saving under the new name, with no conflict.
    await typeAtEnd(app, " more");
    await waitFor(() => /unsaved line more/.test(disk(app, "garden ideas.md")), { what: "the save under the new name" });
  });

  test("F2 renames the focused card, and the focus stays on it under its new name", async () => {
    await clickCard(app, "Journal.md");
    await app.session.press(F2);
    await typeName(app, "diary");
    await app.session.press(KEY.enter);
    await noDialog(app);
    await waitFor(() => onDisk(app, "diary.md"), { what: "diary.md" });
    assert.equal(onDisk(app, "Journal.md"), false);
    await waitFor(async () => (await focusedKey(app)) === "diary.md", { what: "the focus on diary.md" });
  });

  test("Move to… from Shift+F10, with the folder picker driven by arrow keys", async () => {
    await clickCard(app, "Old.md");
    await app.session.press(KEY.shift, F10);
    await menuItems(app);
    await app.session.press(DOWN);
    await app.session.press(DOWN);
    await app.session.press(KEY.enter);
    await waitFor(async () => (await dialogTitle(app)) === "Move “Old.md”", { what: "the move dialog" });
    await app.screenshot("order-move-dialog-1280");
    await waitFor(() => inPage(app, "return document.activeElement?.matches('.modal select')"), { what: "the folder list" });
    await app.session.press(DOWN);
    assert.equal(await inPage(app, "return document.querySelector('.modal select').value"), "Inbox");
    await app.session.press(KEY.enter);
    await noDialog(app);
    await waitFor(() => onDisk(app, "Inbox/Old.md"), { what: "Inbox/Old.md" });
    assert.equal(onDisk(app, "Old.md"), false);
  });

  test("delete by Delete: the confirmation names it, the file goes to the trash, Undo puts it back", async () => {
    await clickCard(app, "diary.md");
    await app.session.press(DELETE);
    await waitFor(async () => (await dialogTitle(app)) === "Delete “diary.md”?", { what: "the confirmation" });
    await app.screenshot("order-delete-dialog-1280");
    // Cancel has the focus first; the delete is one Tab further.
    await app.session.press(TAB);
    await app.session.press(KEY.enter);
    await noDialog(app);
    await waitFor(() => !onDisk(app, "diary.md"), { what: "diary.md gone" });
    const trash = join(app.sandbox.data, "Trash", "files");
    assert.ok(readdirSync(trash).some((name) => name.startsWith("diary")), "in the desktop's trash");
    await waitFor(async () => (await textOf(app, ".undo-notice .notice-message")) === "Moved “diary.md” to the trash.", {
      what: "the undo notice",
    });
    await app.screenshot("order-undo-notice-1280");
    await clickButton(app, "Undo", "//*[contains(@class,'undo-notice')]");
    await waitFor(() => onDisk(app, "diary.md"), { what: "diary.md back" });
    assert.equal(disk(app, "diary.md"), "# Journal\n");
    await waitFor(async () => (await cards(app)).includes("diary.md"), { what: "its card back" });
  });

  test("a new folder from the page's button, a new note inside it, and the folder deleted with its count", async () => {
    await clickButton(app, "New folder");
    await typeName(app, "receipts");
    await app.session.press(KEY.enter);
    await noDialog(app);
    await waitFor(() => onDisk(app, "receipts"), { what: "the new folder" });
    await waitFor(async () => (await textOf(app, ".folder-choice[aria-current='true'] .folder-choice-name")) === "receipts", {
      what: "the new folder selected",
    });
    await clickButton(app, "New note");
    await waitFor(() => inPage(app, "return document.querySelector('.modal input')?.value === 'receipts/'"), {
      what: "the new note in the selected folder",
    });
    await app.session.typeKeys("march");
    await app.session.press(KEY.enter);
    await waitFor(() => onDisk(app, "receipts/march.md"), { what: "receipts/march.md" });

    await rightClick(app, ".folder-choice[aria-label='Folder receipts']");
    assert.deepEqual(await menuItems(app), ["New folder inside…", "Rename…", "Move to…", "Delete…"]);
    await app.screenshot("order-folder-menu-1280");
    await chooseInMenu(app, "Delete…");
    await waitFor(async () => (await dialogTitle(app)) === "Delete folder “receipts”?", { what: "the folder's confirmation" });
    assert.match(await textOf(app, ".modal > p"), /It holds 1 file\./);
    await clickButton(app, "Move to trash");
    await noDialog(app);
    await waitFor(() => !onDisk(app, "receipts"), { what: "the folder gone" });
    assert.equal(await textOf(app, ".notes-reader-path"), null, "the open note inside it closed");
  });

  test("rename a folder from the keyboard: an open note inside follows", async () => {
    await openFromList(app, "Inbox/Plan.md");
    const folder = await app.session.find(".folder-choice[aria-label='Folder Inbox']");
    await app.session.click(folder);
    await app.session.press(F2);
    await typeName(app, "projects");
    await app.session.press(KEY.enter);
    await noDialog(app);
    await waitFor(() => onDisk(app, "projects/Plan.md"), { what: "the moved folder" });
    assert.equal(onDisk(app, "Inbox"), false);
    assert.equal(await textOf(app, ".notes-reader-path"), "projects/Plan.md");
  });

  test("a card dragged onto a folder of the tree moves there, and onto All folders back to the top", async () => {
    await app.session.click(await app.session.find(".folder-choice-all"));
    await waitFor(async () => (await cards(app)).includes("diary.md"), { what: "every file listed" });
    await startDrag(app, card("diary.md"), folderRow("projects"));
    await waitFor(() => inPage(app, "return document.querySelector(arguments[0]).dataset.dropTarget === 'true'", folderRow("projects")), {
      what: "the folder marked as the drop target",
    });
    await app.screenshot("order-drag-over-folder-1280");
    await drop(app);
    await waitFor(() => onDisk(app, "projects/diary.md"), { what: "projects/diary.md" });
    assert.equal(onDisk(app, "diary.md"), false);
    assert.equal(disk(app, "projects/diary.md"), "# Journal\n");
    await waitFor(async () => (await cards(app)).includes("projects/diary.md"), { what: "its card under the new path" });
    assert.equal(await inPage(app, "return document.querySelector('[data-drop-target]')"), null, "the mark goes with the drop");

    await startDrag(app, card("projects/diary.md"), ".folder-choice-all");
    await drop(app);
    await waitFor(() => onDisk(app, "diary.md"), { what: "diary.md back at the top" });
    assert.equal(onDisk(app, "projects/diary.md"), false);
    // A folder is never dropped into itself.
    await startDrag(app, folderRow("projects"), folderRow("projects"));
    await drop(app);
    await sleep(500);
    assert.ok(onDisk(app, "projects/Plan.md"));
  });

  test("an empty folder another program made shows in the tree, and leaves when it goes", async () => {
    mkdirSync(join(app.sandbox.notes, "from elsewhere", "inside"), { recursive: true });
    await waitFor(async () => (await treeFolders(app)).includes("from elsewhere/inside"), { what: "the new folders in the tree" });
    assert.ok((await treeFolders(app)).includes("from elsewhere"));
    assert.equal(await textOf(app, `${folderRow("from elsewhere")} .folder-count`), "0");
    await app.screenshot("order-empty-folder-from-elsewhere-1280");
    rmSync(join(app.sandbox.notes, "from elsewhere"), { recursive: true });
    await waitFor(async () => !(await treeFolders(app)).some((path) => path.startsWith("from elsewhere")), {
      what: "the folders gone from the tree",
    });
  });

  test("a ticked task offers Undo, which unticks it in the note", async () => {
    await clickButton(app, "Todos");
    const box = "input[aria-label='Complete: call the bank']";
    await waitFor(() => inPage(app, "return !!document.querySelector(arguments[0])", box), { what: "the task" });
    await app.session.click(await app.session.find(box));
    await waitFor(() => disk(app, "projects/Plan.md").includes("- [x] call the bank"), { what: "the tick on disk" });
    await waitFor(async () => (await textOf(app, ".undo-notice .notice-message")) === "Completed: call the bank", {
      what: "the undo notice",
    });
    await clickButton(app, "Undo", "//*[contains(@class,'undo-notice')]");
    await waitFor(() => disk(app, "projects/Plan.md").includes("- [ ] call the bank"), { what: "the untick on disk" });
  });

  test("the menus and dialogs at 760 px", async () => {
    await resize(app, 760, 620);
    await clickButton(app, "Files");
    await waitFor(() => inPage(app, "return !!document.querySelector('.document-card')"), { what: "the list" });
    await rightClick(app, ".document-card");
    await menuItems(app);
    await app.screenshot("order-card-menu-760");
    await chooseInMenu(app, "Move to…");
    await waitFor(async () => (await dialogTitle(app))?.startsWith("Move “"), { what: "the move dialog" });
    await app.screenshot("order-move-dialog-760");
    await app.session.press(KEY.escape);
    await noDialog(app);
    await app.session.press(KEY.control, "/");
    await waitFor(async () => (await dialogTitle(app)) === "Keyboard shortcuts", { what: "the shortcut sheet" });
    await app.screenshot("order-shortcuts-760");
    await app.session.press(KEY.escape);
    await resize(app, 1280, 820);
  });
});

// Where the drive has no trash (a folder in memory, /dev/shm, which the desktop gives none),
// a delete asks a second time and then deletes for good.
describe("deleting where there is no trash", () => {
  let app;
  let notes;
  before(async () => {
    if (!existsSync("/dev/shm")) return;
    const sandbox = makeSandbox();
    notes = realpathSync(mkdtempSync("/dev/shm/fernleaf-e2e-notes-"));
    sandbox.notes = notes;
    app = await launchOn({ "Old/a.md": "# A\n", "Old/deeper/b.md": "# B\n", "Keep.md": "# Keep\n" }, { sandbox });
    await resize(app, 1280, 820);
    await clickButton(app, "Files");
    await waitFor(async () => (await cards(app)).length === 3, { what: "the file list" });
  });
  after(async () => {
    await app?.close();
    if (notes) rmSync(notes, { recursive: true, force: true });
  });

  test("a folder is deleted for good only after the second confirmation, which names what goes", async (t) => {
    if (!app) return t.skip("no /dev/shm here");
    await rightClick(app, folderRow("Old"));
    await chooseInMenu(app, "Delete…");
    await waitFor(async () => (await dialogTitle(app)) === "Delete folder “Old”?", { what: "the first confirmation" });
    await clickButton(app, "Move to trash");
    await waitFor(async () => (await dialogTitle(app)) === "Delete folder “Old” for good?", { what: "the second confirmation" });
    assert.equal(
      await textOf(app, ".modal > p"),
      "This drive has no trash, so the folder and the 2 files in it cannot be put back once they are deleted.",
    );
    assert.ok(existsSync(join(notes, "Old/deeper/b.md")), "nothing deleted before the second yes");
    await app.screenshot("order-folder-for-good-1280");
    await clickButton(app, "Delete for good");
    await noDialog(app);
    await waitFor(() => !existsSync(join(notes, "Old")), { what: "the folder gone" });
    assert.ok(existsSync(join(notes, "Keep.md")));
    await waitFor(async () => (await textOf(app, ".undo-notice .notice-message")) === "Deleted “Old” for good.", { what: "the notice" });
    assert.deepEqual(await treeFolders(app), []);
    assert.deepEqual(await cards(app), ["Keep.md"]);
  });
});
