import { Compartment, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useEffect, useLayoutEffect, useRef } from "react";
import { sourceEditorExtensions } from "./sourceEditorExtensions";
import { changedRange } from "./textChange";

export interface SourceEditorProps {
  /** The store's draft, already normalised. */
  text: string;
  disabled: boolean;
  onChange: (text: string) => void;
}

/**
 * The Markdown source editor. The store's text is the source of truth: the
 * editor reports each change and takes in text that differs from its own.
 */
export function SourceEditor({ text, disabled, onChange }: SourceEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const latestOnChange = useRef(onChange);
  // Set only while text from the store is being put in, so it is not echoed back.
  const applyingOutsideUpdate = useRef(false);
  const editability = useRef(new Compartment()).current;
  // The editor's text as last reported or put in; saves turning the document into a string to compare.
  const shownText = useRef(text);

  useLayoutEffect(() => {
    latestOnChange.current = onChange;
  });

  // Built once per mounting, with the text and editability of that moment.
  useLayoutEffect(() => {
    const editor = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        doc: text,
        extensions: sourceEditorExtensions({
          editability,
          disabled,
          onDocumentChange: (changed) => {
            shownText.current = changed;
            if (!applyingOutsideUpdate.current) latestOnChange.current(changed);
          },
        }),
      }),
    });
    view.current = editor;
    return () => {
      editor.destroy();
      view.current = null;
    };
    // Later inputs arrive through the two effects below; the view is never rebuilt.
  }, []);

  useLayoutEffect(() => {
    const editor = view.current;
    if (!editor || text === shownText.current) return;
    const range = changedRange(editor.state.doc.toString(), text);
    shownText.current = text;
    if (!range) return;
    // Only the range that differs is replaced, so the caret, the selection and
    // the scroll stay where they were when the change lies elsewhere; it is
    // undoable like a typed edit.
    applyingOutsideUpdate.current = true;
    try {
      editor.dispatch({ changes: { from: range.from, to: range.toOld, insert: text.slice(range.from, range.toNew) } });
    } finally {
      applyingOutsideUpdate.current = false;
    }
  }, [text]);

  useEffect(() => {
    view.current?.dispatch({ effects: editability.reconfigure(EditorView.editable.of(!disabled)) });
  }, [disabled, editability]);

  return <div className="editor-host" ref={host} />;
}
