// @vitest-environment jsdom
import { markdown } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { spellingExclusions } from "./spellingExclusions";

let view: EditorView | null = null;
afterEach(() => view?.destroy());

const NOTE = [
  "---",
  "tags: [recieve]",
  "---",
  "# Teh title",
  "",
  "Prose with `inlyne code` and <https://exmaple.org/pth> and <span>tagg</span>.",
  "",
  "```js",
  "const wrold = 1;",
  "```",
  "",
  "    indentd code",
  "",
  "Last wrold.",
].join("\n");

describe("spelling in the Markdown editor", () => {
  it("is left unchecked in front matter, code, addresses and HTML, and checked in prose", () => {
    const parent = document.createElement("div");
    document.body.append(parent);
    const state = EditorState.create({ doc: NOTE, extensions: [markdown(), spellingExclusions] });
    ensureSyntaxTree(state, state.doc.length, 5000);
    view = new EditorView({ state, parent });
    view.dispatch({}); // the tree is complete: draw again
    const unchecked = [...view.contentDOM.querySelectorAll("[spellcheck='false']")].map((node) => node.textContent);
    const text = unchecked.join("|");
    for (const word of ["recieve", "inlyne", "exmaple", "<span>", "wrold = 1", "indentd"]) expect(text).toContain(word);
    for (const word of ["Teh", "Prose", "tagg", "Last wrold."]) expect(text).not.toContain(word);
  });
});
