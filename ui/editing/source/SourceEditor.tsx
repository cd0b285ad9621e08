import { Compartment, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { FindBar } from "../find/FindBar";
import { FindController } from "../find/findController";
import { ChangeReporter } from "./changeReporter";
import { SourceFindTarget } from "./sourceFind";
import { revealHeadingInSource } from "./sourceHeadings";
import { sourceEditorExtensions } from "./sourceEditorExtensions";
import { changedRange, type TextEdit } from "../../notes/textChange";
import type { LinkHost } from "../../state/noteLinks";

export interface SourceEditorProps {
  /** The store's draft, already normalised. */
  text: string;
  disabled: boolean;
  /** Each change: the new text, with the edit that made it. */
  onChange: (text: string, edit: TextEdit | null) => void;
  /** Lets the store take changes not passed on yet before it saves or closes the note; returns the release. */
  holdEdits?: (flush: () => void) => () => void;
  /** Scrolls to the heading a followed link names. */
  links?: LinkHost;
}

/**
 * The Markdown source editor. The store's text is the source of truth: the
 * editor reports each change and takes in text that differs from its own.
 */
export function SourceEditor({ text, disabled, onChange, holdEdits, links }: SourceEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const latestOnChange = useRef(onChange);
  // Set only while text from the store is being put in, so it is not echoed back.
  const applyingOutsideUpdate = useRef(false);
  const editability = useRef(new Compartment()).current;
  // The editor's text as last reported or put in; saves turning the document into a string to compare.
  const shownText = useRef(text);
  const reporter = useRef<ChangeReporter | null>(null);
  const [find] = useState(() => new FindController());

  useLayoutEffect(() => {
    latestOnChange.current = onChange;
  });

  // Built once per mounting, with the text, editability and store of that moment.
  useLayoutEffect(() => {
    const changes = new ChangeReporter((changed, edit) => {
      shownText.current = changed;
      latestOnChange.current(changed, edit);
    });
    reporter.current = changes;
    const editor = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        doc: text,
        extensions: sourceEditorExtensions({
          editability,
          disabled,
          onDocumentChange: (before, change, after) => {
            changes.take(before, change, after, !applyingOutsideUpdate.current);
            find.documentChanged();
          },
        }),
      }),
    });
    view.current = editor;
    find.attach(new SourceFindTarget(editor));
    const releaseHold = holdEdits?.(() => changes.flush());
    return () => {
      releaseHold?.();
      find.destroy();
      // Switching editors or notes: what was typed last is passed on first.
      changes.flush();
      editor.destroy();
      view.current = null;
      reporter.current = null;
    };
    // Later inputs arrive through the two effects below; the view is never rebuilt.
  }, []);

  useLayoutEffect(() => {
    const editor = view.current;
    if (!editor || text === shownText.current) return;
    // Edits not passed on yet are newer than this text: they go to the store,
    // whose text then comes back here as theirs.
    const reported = shownText.current;
    reporter.current?.flush();
    if (shownText.current !== reported) return;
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

  useLayoutEffect(
    () => links?.revealHeadings((heading) => !!view.current && revealHeadingInSource(view.current, heading)),
    [links],
  );

  useEffect(() => {
    view.current?.dispatch({ effects: editability.reconfigure(EditorView.editable.of(!disabled)) });
  }, [disabled, editability]);

  return (
    <>
      <FindBar find={find} disabled={disabled} />
      <div className="editor-host" ref={host} />
    </>
  );
}
