// @vitest-environment jsdom
import { history, undo } from "@codemirror/commands";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { matchHighlighter, SourceFindTarget } from "./sourceFind";

// The find bar over the Markdown editor: what it highlights and what one
// replacement does to the undo history.

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
});

function editor(doc: string): { view: EditorView; target: SourceFindTarget } {
  view = new EditorView({ parent: document.body, state: EditorState.create({ doc, extensions: [history(), matchHighlighter] }) });
  return { view, target: new SourceFindTarget(view) };
}

const marked = (css: string) => [...document.querySelectorAll(css)].map((element) => element.textContent);

describe("the Markdown editor's matches", () => {
  it("highlights the current match before the count has reached it, and the counted ones beside it", () => {
    const { target } = editor("cat one\ncat two\ncat three");
    target.show({ froms: [], tos: [], count: 0 }, { from: 8, to: 11 }, true);
    expect(marked(".find-match-current")).toEqual(["cat"]);
    expect(marked(".find-match")).toEqual(["cat"]);
    expect(target.selectedLine()).toBe("cat");
    target.show({ froms: [0, 8, 16], tos: [3, 11, 19], count: 3 }, { from: 8, to: 11 });
    expect(marked(".find-match")).toEqual(["cat", "cat", "cat"]);
    expect(document.querySelectorAll(".find-match-current").length).toBe(1);
    target.show(null, null);
    expect(marked(".find-match")).toEqual([]);
  });

  it("replaces several matches as one step of its own, after typing just before", () => {
    const { view, target } = editor("a cat and a cat");
    view.dispatch({ changes: { from: 15, insert: "!" }, userEvent: "input.type" });
    target.replace([
      { from: 2, to: 5, insert: "dog" },
      { from: 12, to: 15, insert: "dog" },
    ]);
    expect(view.state.doc.toString()).toBe("a dog and a dog!");
    undo(view);
    expect(view.state.doc.toString()).toBe("a cat and a cat!");
    undo(view);
    expect(view.state.doc.toString()).toBe("a cat and a cat");
  });
});
