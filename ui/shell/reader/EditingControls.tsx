import { Check, Dot, LoaderCircle, PanelRightClose, PanelRightOpen } from "lucide-react";
import type { EditorMode } from "../../state/preferences";
import { useDocument, useStores, useWorkspace } from "../stores";
import { previewIsShown } from "./previewShown";

/** Editor mode, save status and preview toggle, in the reader's header. */
export function EditingControls() {
  const { documents, workspace } = useStores();
  const busy = useDocument((state) => state.busy);
  const saving = useDocument((state) => state.saving);
  const conflict = useDocument((state) => state.conflict);
  const unsaved = useDocument((state) => state.text !== state.savedText || state.conflict);
  const editorMode = useWorkspace((state) => state.preferences.editorMode);
  const previewShown = useWorkspace(previewIsShown);
  const setEditorMode = (mode: EditorMode) => workspace.setEditorMode(mode);
  const save = () => void documents.save();
  const togglePreview = () => workspace.togglePreview();
  const PreviewIcon = previewShown ? PanelRightClose : PanelRightOpen;
  return (
    <>
      <div className="editor-mode" role="group" aria-label="Editor mode">
        <button type="button" aria-pressed={editorMode === "visual"} disabled={busy} onClick={() => setEditorMode("visual")}>
          Visual
        </button>
        <button type="button" aria-pressed={editorMode === "source"} disabled={busy} onClick={() => setEditorMode("source")}>
          Markdown
        </button>
      </div>
      <button
        type="button"
        className={unsaved ? "save-status unsaved" : "save-status"}
        aria-label="Save note"
        disabled={busy || conflict}
        onClick={save}
      >
        <span className="save-status-text" aria-live="polite">
          {saving ? (
            <>
              <LoaderCircle className="spin" size={12} aria-hidden="true" /> Saving…
            </>
          ) : unsaved ? (
            <>
              <Dot size={12} aria-hidden="true" /> Unsaved
            </>
          ) : (
            <>
              <Check size={12} aria-hidden="true" /> Saved
            </>
          )}
        </span>
      </button>
      <span className="toolbar-divider" aria-hidden="true" />
      <button
        type="button"
        className={previewShown ? "icon-button preview-toggle active" : "icon-button preview-toggle"}
        aria-label="Toggle preview"
        title="Toggle preview · ⌘/Ctrl Shift P"
        aria-pressed={previewShown}
        onClick={togglePreview}
      >
        <PreviewIcon size={16} aria-hidden="true" />
      </button>
    </>
  );
}
