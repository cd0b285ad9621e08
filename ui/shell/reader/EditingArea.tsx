import { useCallback, useMemo } from "react";
import { characterCount, WordCounter } from "../../notes/draftCounts";
import { MarkdownPreview } from "../../editing/preview/MarkdownPreview";
import { SourceEditor } from "../../editing/source/SourceEditor";
import type { TextEdit } from "../../notes/textChange";
import { VisualEditor } from "../../editing/visual/VisualEditor";
import { useDocument, useStores, useWorkspace } from "../stores";
import { previewIsShown } from "./previewShown";

const numberFormat = new Intl.NumberFormat();

/** The editor and the optional preview of the open note, with the footer. The only view typing redraws. */
export function EditingArea() {
  const { documents, workspace, links } = useStores();
  const text = useDocument((state) => state.text);
  const textEdit = useDocument((state) => state.edit);
  const busy = useDocument((state) => state.busy);
  const notePath = useDocument((state) => state.note?.path ?? "");
  const folderKey = useWorkspace((state) => state.folderPath) ?? "no-folder";
  const editorMode = useWorkspace((state) => state.preferences.editorMode);
  const previewShown = useWorkspace(previewIsShown);
  const editorKey = `${folderKey}/${notePath}/${editorMode}`;
  const edit = (changed: string, made: TextEdit | null = null) => documents.edit(changed, made);
  const showSource = () => workspace.setEditorMode("source");
  const holdEdits = useCallback((flush: () => void) => documents.holdEdits(flush), [documents]);

  return (
    <>
      <div className={previewShown ? "document-panels with-preview" : "document-panels"}>
        <section className="editor-panel" aria-label="Editor">
          {editorMode === "visual" ? (
            <VisualEditor
              key={editorKey}
              text={text}
              disabled={busy}
              onChange={edit}
              onSource={showSource}
              holdEdits={holdEdits}
              links={links}
            />
          ) : (
            <SourceEditor key={editorKey} text={text} disabled={busy} onChange={edit} holdEdits={holdEdits} links={links} />
          )}
        </section>
        {previewShown && (
          <section className="preview-panel" aria-label="Markdown preview">
            <MarkdownPreview text={text} edit={textEdit} links={links} />
          </section>
        )}
      </div>
      <DocumentFooter text={text} edit={textEdit} />
    </>
  );
}

function DocumentFooter({ text, edit }: { text: string; edit: TextEdit | null }) {
  const counter = useMemo(() => new WordCounter(), []);
  return (
    <footer className="document-footer">
      <span>
        {numberFormat.format(counter.count(text, edit))} words<span className="footer-dot">·</span>
        {numberFormat.format(characterCount(text))} characters
      </span>
      <span>
        UTF-8<span className="footer-dot">·</span>Autosave on
      </span>
    </footer>
  );
}
