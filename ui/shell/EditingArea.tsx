import { MarkdownPreview } from "../editing/MarkdownPreview";
import { SourceEditor } from "../editing/SourceEditor";
import { characterCount, wordCount } from "./draftCounts";
import type { EditorMode } from "./preferences";

export interface EditingAreaProps {
  /** Identifies one note in one folder; a new identity mounts a new editor. */
  editorKey: string;
  editorMode: EditorMode;
  text: string;
  busy: boolean;
  previewShown: boolean;
  edit: (text: string) => void;
}

const numberFormat = new Intl.NumberFormat();

/** The editor and the optional preview of an open note, with the footer. */
export function EditingArea({ editorKey, editorMode, text, busy, previewShown, edit }: EditingAreaProps) {
  return (
    <>
      <div className={previewShown ? "document-panels with-preview" : "document-panels"}>
        <section className="editor-panel" aria-label="Editor">
          {/* The visual editor is not built yet: both modes edit the Markdown source. */}
          <SourceEditor key={`${editorKey}/${editorMode}`} text={text} disabled={busy} onChange={edit} />
        </section>
        {previewShown && (
          <section className="preview-panel" aria-label="Markdown preview">
            <MarkdownPreview text={text} />
          </section>
        )}
      </div>
      <footer className="document-footer">
        <span>
          {numberFormat.format(wordCount(text))} words<span className="footer-dot">·</span>
          {numberFormat.format(characterCount(text))} characters
        </span>
        <span>
          UTF-8<span className="footer-dot">·</span>Autosave on
        </span>
      </footer>
    </>
  );
}
