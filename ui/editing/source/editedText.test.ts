import { ChangeSet, EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { EditedText } from "./editedText";
import { changedRange } from "../../notes/textChange";

describe("EditedText", () => {
  it("follows the document through changes, several at once included, and hands on each change", () => {
    const edited = new EditedText();
    let state = EditorState.create({ doc: "first line\nsecond line\n\nthird 🌿 line" });
    let before = state.doc.toString();
    const specs = [
      [{ from: 0, insert: "# " }],
      [{ from: 3, to: 8 }, { from: 20, insert: "and\nmore\n" }],
      [{ from: 0, to: 2, insert: "" }, { from: 30, insert: "x" }, { from: 31, to: 33, insert: "🍀" }],
      [{ from: 0, insert: "all new\n" }],
    ];
    for (const spec of specs) {
      const changes = ChangeSet.of(spec, state.doc.length);
      const next = state.update({ changes }).state;
      const { text, edit } = edited.after(state.doc, changes, next.doc);
      expect(text).toBe(next.doc.toString());
      if (spec === specs[0]) {
        // The first document it sees is taken whole: there is no text before it to build on.
        expect(edit).toBeNull();
      } else {
        expect(edit).toMatchObject({ before, after: text });
      }
      // The edit's own range where there is one, not one searched for.
      const range = changedRange(before, text, edit);
      if (edit) expect(range).toBe(edit.range);
      expect(before.slice(0, range!.from) + text.slice(range!.from, range!.toNew) + before.slice(range!.toOld)).toBe(text);
      state = next;
      before = text;
    }
  });

  it("starts again from the document when it was not the one it last saw", () => {
    const edited = new EditedText();
    const state = EditorState.create({ doc: "one\ntwo" });
    const changes = ChangeSet.of([{ from: 3, insert: "!" }], state.doc.length);
    const next = state.update({ changes }).state;
    edited.after(state.doc, changes, next.doc);
    const elsewhere = EditorState.create({ doc: "other text" });
    const otherChanges = ChangeSet.of([{ from: 0, insert: ">" }], elsewhere.doc.length);
    const otherNext = elsewhere.update({ changes: otherChanges }).state;
    expect(edited.after(elsewhere.doc, otherChanges, otherNext.doc)).toEqual({ text: ">other text", edit: null });
  });
});
