import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { markdown } from "@codemirror/lang-markdown";

// Mounts a Markdown source editor on `parent` showing `text`.
export function mountSourceEditor(parent: HTMLElement, text: string): EditorView {
  return new EditorView({
    parent,
    state: EditorState.create({ doc: text, extensions: [markdown(), EditorView.lineWrapping] }),
  });
}
