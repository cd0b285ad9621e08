import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { markdown } from "@codemirror/lang-markdown";
import { bracketMatching, defaultHighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { highlightSelectionMatches, searchKeymap } from "@codemirror/search";
import type { ChangeSet, Compartment, Extension, Text } from "@codemirror/state";
import { drawSelection, EditorView, highlightActiveLine, keymap, placeholder } from "@codemirror/view";

import { spellingExclusions } from "./spellingExclusions";

export const EMPTY_NOTE_PLACEHOLDER = "A little space for a new thought…";

const sourceEditorTheme = EditorView.theme({
  "&": { height: "100%", backgroundColor: "transparent" },
  ".cm-scroller": { overflow: "auto", fontFamily: "var(--font-mono)", fontSize: "14px", lineHeight: "1.9" },
  ".cm-content": {
    padding: "42px 0 100px",
    maxWidth: "760px",
    margin: "0 auto",
    width: "100%",
    caretColor: "#277063",
  },
  // 48px at the sides, less (down to 24px) where that keeps a line of 80
  // columns from wrapping, with 2px to spare for rounding.
  ".cm-line": { padding: "0 clamp(24px, (100% - 80ch - 2px) / 2, 48px)" },
  "&.cm-focused": { outline: "none" },
  ".cm-activeLine": { backgroundColor: "#547c6705" },
  // The second selector is the library's own for a focused editor, repeated so ours wins.
  ".cm-selectionBackground, &.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground": {
    background: "#dceae1",
  },
  ".cm-cursor": { borderLeftColor: "#277063" },
  ".cm-panels": { backgroundColor: "#f0f2ec" },
});

export interface SourceEditorSetup {
  /** The slot that holds `EditorView.editable`, reconfigured when disabled changes. */
  editability: Compartment;
  disabled: boolean;
  /** Called after every document change with the document before, the change and the document after. */
  onDocumentChange: (before: Text, changes: ChangeSet, after: Text) => void;
}

/** The complete, ordered extension list; nothing else is installed. */
export function sourceEditorExtensions({ editability, disabled, onDocumentChange }: SourceEditorSetup): Extension[] {
  return [
    history(),
    drawSelection(),
    highlightActiveLine(),
    bracketMatching(),
    markdown(),
    syntaxHighlighting(defaultHighlightStyle),
    highlightSelectionMatches(),
    spellingExclusions,
    EditorView.lineWrapping,
    placeholder(EMPTY_NOTE_PLACEHOLDER),
    keymap.of([indentWithTab, ...defaultKeymap, ...historyKeymap, ...searchKeymap]),
    editability.of(EditorView.editable.of(!disabled)),
    EditorView.contentAttributes.of({ "aria-label": "Markdown editor", spellcheck: "true" }),
    EditorView.updateListener.of((update) => {
      if (update.docChanged) onDocumentChange(update.startState.doc, update.changes, update.state.doc);
    }),
    sourceEditorTheme,
  ];
}
