// @vitest-environment jsdom
import { redo, undo, undoDepth } from "@codemirror/commands";
import { EditorView } from "@codemirror/view";
import { act, createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SourceEditor } from "./SourceEditor";
import { REPORT_AFTER_FRAME_FROM } from "./changeReporter";
import { EMPTY_NOTE_PLACEHOLDER } from "./sourceEditorExtensions";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let container: HTMLDivElement;
let root: Root;
let changes: string[];

beforeEach(() => {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  changes = [];
  held = null;
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

let held: (() => void) | null;
const holdEdits = (flush: () => void) => {
  held = flush;
  return () => {
    held = null;
  };
};

// Renders the editor the way the main window does: the store echoes every change back as text.
function show(text: string, disabled = false): EditorView {
  act(() => root.render(createElement(SourceEditor, { text, disabled, onChange: (t: string) => changes.push(t), holdEdits })));
  return EditorView.findFromDOM(container.querySelector<HTMLElement>(".editor-host .cm-editor")!)!;
}

function type(view: EditorView, at: number, insert: string): void {
  act(() => view.dispatch({ changes: { from: at, insert }, selection: { anchor: at + insert.length }, userEvent: "input.type" }));
}

describe("SourceEditor", () => {
  it("shows the placeholder for an empty note and reports nothing until typing", () => {
    const view = show("");
    expect(container.querySelector(".cm-placeholder")?.textContent).toBe(EMPTY_NOTE_PLACEHOLDER);
    expect(view.contentDOM.getAttribute("aria-placeholder")).toBe(EMPTY_NOTE_PLACEHOLDER);
    expect(view.contentDOM.getAttribute("aria-label")).toBe("Markdown editor");
    expect(view.contentDOM.getAttribute("spellcheck")).toBe("true");
    expect(changes).toEqual([]);
  });

  it("reports one typed character once, with the whole text, and takes its echo silently", () => {
    const view = show("# Title\nbody");
    type(view, 12, "!");
    expect(changes).toEqual(["# Title\nbody!"]);
    const state = view.state;
    show("# Title\nbody!");
    expect(view.state).toBe(state);
    expect(changes).toHaveLength(1);
  });

  it("applies outside text as the changed range only, so the caret and selection stay put", () => {
    const lines = Array.from({ length: 200 }, (_, i) => `line ${i}`);
    const view = show(lines.join("\n"));
    const caret = view.state.doc.line(100).from + 3;
    act(() => view.dispatch({ selection: { anchor: caret, head: caret + 4 } }));

    // Another program appends a line, then rewrites one above the caret.
    show([...lines, "appended"].join("\n"));
    expect(view.state.selection.main.anchor).toBe(caret);
    expect(view.state.selection.main.head).toBe(caret + 4);
    const edited = [...lines, "appended"];
    edited[10] = "line ten, longer now";
    show(edited.join("\n"));
    const shift = "line ten, longer now".length - "line 10".length;
    expect(view.state.selection.main.anchor).toBe(caret + shift);
    expect(view.state.doc.line(100).text).toBe("line 99");
    expect(view.state.doc.toString()).toBe(edited.join("\n"));
    expect(changes).toEqual([]);
  });

  it("replaces the document for outside text, unreported and undoable", () => {
    const view = show("old text");
    show("new text from disk");
    expect(view.state.doc.toString()).toBe("new text from disk");
    expect(changes).toEqual([]);
    expect(undoDepth(view.state)).toBe(1);

    // Taking it back is the user's own edit, which the store then saves.
    act(() => {
      undo(view);
    });
    expect(view.state.doc.toString()).toBe("old text");
    expect(changes).toEqual(["old text"]);
    act(() => {
      redo(view);
    });
    expect(changes).toEqual(["old text", "new text from disk"]);
  });

  it("disables editing without losing history or selection", () => {
    const view = show("abc");
    type(view, 3, "d");
    const depth = undoDepth(view.state);
    show("abcd", true);
    expect(view.contentDOM.getAttribute("contenteditable")).toBe("false");
    show("abcd", false);
    expect(view.contentDOM.getAttribute("contenteditable")).toBe("true");
    expect(undoDepth(view.state)).toBe(depth);
    expect(view.state.selection.main.head).toBe(4);
    expect(view.state.doc.toString()).toBe("abcd");
  });

  it("calls the latest callback after a re-render", () => {
    const view = show("x");
    const later: string[] = [];
    act(() => root.render(createElement(SourceEditor, { text: "x", disabled: false, onChange: (t: string) => later.push(t) })));
    type(view, 1, "y");
    expect(later).toEqual(["xy"]);
    expect(changes).toEqual([]);
  });

  describe("in a long note", () => {
    // Frames pass here, and the editor measures in them; the test's document has no layout.
    const emptyRects = () => Object.assign([], { item: () => null }) as unknown as DOMRectList;
    Range.prototype.getClientRects ??= emptyRects;
    const long = "A paragraph of the long note.\n\n".repeat(Math.ceil(REPORT_AFTER_FRAME_FROM / 30));

    it("passes typing on after the frame, together, or at once when the store asks", async () => {
      const view = show(long);
      type(view, 0, "a");
      type(view, 1, "b");
      expect(changes).toEqual([]);
      await vi.waitFor(() => expect(changes).toEqual([`ab${long}`]));
      type(view, 2, "c");
      act(() => held!());
      expect(changes).toEqual([`ab${long}`, `abc${long}`]);
    });

    it("passes on what was typed before it goes away", () => {
      const view = show(long);
      type(view, 0, "z");
      act(() => root.unmount());
      root = createRoot(container);
      expect(changes).toEqual([`z${long}`]);
      expect(held).toBeNull();
    });

    it("lets edits not yet passed on win over outside text that arrives meanwhile, without typing them twice", () => {
      const view = show(long);
      type(view, 0, "k");
      show(`${long}appended\n`);
      expect(changes).toEqual([`k${long}`]);
      // The store takes the edit and its text comes back.
      show(`k${long}`);
      expect(view.state.doc.toString()).toBe(`k${long}`);
      expect(changes).toHaveLength(1);
    });
  });
});
