// @vitest-environment jsdom
import { AllSelection, Selection, TextSelection } from "@milkdown/kit/prose/state";
import { afterEach, describe, expect, it, vi } from "vitest";
import { OPENING } from "./laterBlocks";
import { type OpeningSize, readMarkdown } from "./markdownReader";
import { OFFSCREEN_FROM_SIZE } from "./offscreenBlocks";
import { createVisualSession, type VisualSession } from "./visualSession";

// A long note draws only the blocks near the viewport; the rest are empty
// boxes. There is no layout here, so the viewport is never known: what is
// drawn comes from the first stretch of the note, the selection and the edits.

// A long note is read as the worker reads it: its first blocks, then the
// rest, which arrives when the test says so.
const restsToCome = vi.hoisted(() => [] as Array<() => void>);
vi.mock("./readOffThread", async () => {
  const { readMarkdown, readMarkdownInParts } = await import("./markdownReader");
  return {
    readOffThread: (text: string, size?: OpeningSize) => {
      if (size === undefined) return Promise.resolve(readMarkdown(text));
      const { opening, rest } = readMarkdownInParts(text, size);
      return Promise.resolve({ ...opening, rest: new Promise((resolve) => restsToCome.push(() => resolve(rest()))) });
    },
  };
});
const restArrives = () => restsToCome.splice(0).forEach((arrive) => arrive());

Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

const open: VisualSession[] = [];

async function openBody(
  body: string,
  onUpdate: (docChanged: boolean) => void = () => undefined,
): Promise<{ session: VisualSession; root: HTMLElement }> {
  const root = document.createElement("div");
  document.body.append(root);
  const session = await createVisualSession({ root, body, editable: () => true, onUpdate });
  open.push(session);
  return { session, root };
}

/** Opened, with a long note's later blocks all taken in. */
async function openWhole(body: string) {
  const opened = await openBody(body);
  restArrives();
  await opened.session.whole();
  return opened;
}

afterEach(async () => {
  restArrives();
  for (const session of open.splice(0)) await session.destroy();
  document.body.replaceChildren();
});

// Paragraphs, a task list and a table, over and over: well past the length
// where boxes start, and written as the editor writes Markdown after an edit.
const SECTION = (n: number) =>
  `## Part ${n}\n\nParagraph ${n} says something long enough to matter in a note like this one.\n\n` +
  `* [ ] task ${n}\n* plain ${n}\n\n| a | b |\n| - | - |\n| c | x |\n`;
const LONG = Array.from({ length: 900 }, (_, i) => SECTION(i + 1)).join("\n");

const drawnTexts = (root: HTMLElement) =>
  [...root.querySelectorAll<HTMLElement>(".ProseMirror > :not(.offscreen-block)")].map((block) => block.textContent);
const boxCount = (root: HTMLElement) => root.querySelectorAll(".ProseMirror > .offscreen-block").length;

function selectText(session: VisualSession, text: string, offset = 0): void {
  const { state } = session.view;
  let at = -1;
  state.doc.descendants((node, pos) => {
    if (at < 0 && node.isText && node.text!.includes(text)) at = pos + node.text!.indexOf(text) + offset;
  });
  session.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, at)));
}

function pressKey(session: VisualSession, key: string, modifiers: KeyboardEventInit = {}): void {
  session.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...modifiers }));
}

describe("a long note in the visual editor", () => {
  it("draws its first blocks in full and the rest as boxes, one per block, and writes back the whole note", async () => {
    expect(LONG.length).toBeGreaterThan(OFFSCREEN_FROM_SIZE);
    const { session, root } = await openWhole(LONG);
    const blocks = session.view.state.doc.childCount;
    const drawn = drawnTexts(root);
    expect(drawn.length + boxCount(root)).toBe(blocks);
    expect(drawn.length).toBeLessThan(blocks / 10);
    expect(drawn[0]).toBe("Part 1");
    // Lists and tables inside drawn blocks are drawn as everywhere else.
    expect(root.querySelector(".ProseMirror li[data-task=true] > input[type=checkbox]")).not.toBeNull();
    expect(root.querySelector(".ProseMirror table td")).not.toBeNull();
    expect(root.querySelector(".ProseMirror > .offscreen-block")!.getAttribute("contenteditable")).toBe("false");
    expect(session.serializeBody()).toBe(LONG);
  });

  it("draws the block where the selection goes, and an edit there is written in its place", async () => {
    const { session, root } = await openWhole(LONG);
    selectText(session, "Paragraph 450 ", "Paragraph 450".length);
    expect(drawnTexts(root)).toContain("Paragraph 450 says something long enough to matter in a note like this one.");
    session.view.dispatch(session.view.state.tr.insertText("!"));
    expect(drawnTexts(root)).toContain("Paragraph 450! says something long enough to matter in a note like this one.");
    expect(session.serializeBody()).toBe(LONG.replace("Paragraph 450 ", "Paragraph 450! "));
    expect(boxCount(root)).toBeGreaterThan(session.view.state.doc.childCount / 2);
  });

  it("Ctrl+End and Ctrl+Home reach the very end and start; with Shift they select to there", async () => {
    const { session, root } = await openWhole(LONG);
    selectText(session, "Paragraph 2 ");
    pressKey(session, "End", { ctrlKey: true });
    const { doc } = session.view.state;
    expect(session.view.state.selection.eq(Selection.atEnd(doc))).toBe(true);
    expect(drawnTexts(root).at(-1)).toBe("abcx");

    pressKey(session, "Home", { ctrlKey: true, shiftKey: true });
    const selection = session.view.state.selection;
    expect([selection.anchor, selection.head]).toEqual([Selection.atEnd(doc).head, Selection.atStart(doc).head]);
  });

  it("a change that brings many blocks draws only those near the drawn stretch and the selection", async () => {
    const { session, root } = await openBody("Start\n");
    session.replaceBody(LONG);
    expect(boxCount(root)).toBeGreaterThan(session.view.state.doc.childCount / 2);
    expect(session.serializeBody()).toBe(LONG);

    // Pasting a long stretch at the end: the caret's block is drawn, the rest of the paste is boxed.
    const { state } = session.view;
    const paste = state.tr.insert(state.doc.content.size, state.doc.content);
    session.view.dispatch(paste.setSelection(Selection.atEnd(paste.doc)));
    expect(boxCount(root)).toBeGreaterThan(session.view.state.doc.childCount / 2);
    expect(session.serializeBody()).toBe(`${LONG}\n${LONG}`);
  });

  it("deleting everything and undoing it draws again only around the selection", async () => {
    const { session, root } = await openWhole(LONG);
    selectText(session, "Paragraph 450 ");
    session.view.dispatch(session.view.state.tr.setSelection(new AllSelection(session.view.state.doc)).deleteSelection());
    expect(boxCount(root)).toBe(0);
    expect(session.run({ kind: "undo" })).toBe(true);
    expect(session.serializeBody()).toBe(LONG);
    expect(boxCount(root)).toBeGreaterThan(session.view.state.doc.childCount / 2);
  });

  it("opens on its first blocks and takes in the rest after, which is no edit of the note", async () => {
    const changes: boolean[] = [];
    const { session, root } = await openBody(LONG, (docChanged) => changes.push(docChanged));
    const whole = session.view.state.doc.childCount;
    expect(whole).toBe(OPENING.blocks);
    expect(drawnTexts(root)[0]).toBe("Part 1");
    restArrives();
    await session.whole();
    expect(session.view.state.doc.childCount).toBeGreaterThan(3000);
    expect(boxCount(root)).toBeGreaterThan(session.view.state.doc.childCount - 100);
    expect(changes).not.toContain(true);
    expect(session.run({ kind: "undo" })).toBe(false);
    expect(session.serializeBody()).toBe(LONG);
  });

  it("a key pressed, or the note written, while it opens (its rest read or not) takes in the rest first", async () => {
    const whole = readMarkdown(LONG);
    const typed = await openBody(LONG);
    selectText(typed.session, "Part 2");
    pressKey(typed.session, "End", { ctrlKey: true });
    expect(typed.session.view.state.doc.childCount).toBe(whole.blocks.length);
    expect(typed.session.view.state.selection.eq(Selection.atEnd(typed.session.view.state.doc))).toBe(true);
    expect(drawnTexts(typed.root).at(-1)).toBe("abcx");
    expect(typed.session.serializeBody()).toBe(LONG);

    const written = await openBody(LONG);
    expect(written.session.view.state.doc.childCount).toBe(OPENING.blocks);
    expect(written.session.serializeBody()).toBe(LONG);
    expect(written.session.view.state.doc.childCount).toBe(whole.blocks.length);
    // The rest read off the window arrives after it was read here: nothing is added twice.
    restArrives();
    await written.session.whole();
    expect(written.session.view.state.doc.childCount).toBe(whole.blocks.length);
    expect(written.session.keptSource().units).toHaveLength(whole.units.length);
    expect(written.session.serializeBody()).toBe(LONG);

    const later = await openBody(LONG);
    restArrives();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(later.session.serializeBody()).toBe(LONG);
  });

  it("a short note draws every block as it always did", async () => {
    const { root } = await openBody(SECTION(1));
    expect(boxCount(root)).toBe(0);
    expect(drawnTexts(root)).toEqual(["Part 1", "Paragraph 1 says something long enough to matter in a note like this one.", "task 1plain 1", "abcx"]);
  });
});
