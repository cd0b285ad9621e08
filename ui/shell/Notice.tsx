import { X } from "lucide-react";
import { useDocument, useStores, useWorkspace } from "./stores";

/** The store's error under the top bar. A conflict cannot be dismissed, only resolved. */
export function Notice() {
  const { documents, workspace, destroyWindow } = useStores();
  const closeRefused = useWorkspace((state) => state.closeRefused);
  const unsaved = useDocument((state) => state.note !== null && (state.text !== state.savedText || state.conflict));
  const error = useDocument((state) => state.error);
  const conflict = useDocument((state) => state.conflict);
  const hasNote = useDocument((state) => state.note !== null);
  const busy = useDocument((state) => state.busy);
  const failure = useDocument((state) => state.failure);
  const discard = () => workspace.openDialog("discard");
  const saveCopy = () => workspace.openDialog("copy");
  const reload = () => workspace.openDialog("reload");
  const retrySave = () => void documents.save();
  const dismiss = () => documents.clearError();
  if (error === "") return null;
  return (
    <div role="alert" className={conflict ? "notice conflict" : "notice"}>
      <span className="notice-message">{error}</span>
      <div className="notice-actions">
        {hasNote && (conflict || failure === "save") && (
          <>
            <button type="button" disabled={busy} onClick={saveCopy}>
              Save a copy
            </button>
            {failure === "gone" ? (
              <button type="button" disabled={busy} onClick={discard}>
                Discard draft
              </button>
            ) : conflict ? (
              <button type="button" disabled={busy} onClick={reload}>
                Reload disk version
              </button>
            ) : (
              <button type="button" disabled={busy} onClick={retrySave}>
                Retry save
              </button>
            )}
          </>
        )}
        {closeRefused && unsaved && destroyWindow && (
          <button type="button" disabled={busy} onClick={() => void workspace.keepDraftAndQuit(destroyWindow)}>
            Keep draft and quit
          </button>
        )}
        {!conflict && (
          <button type="button" className="notice-dismiss" aria-label="Dismiss error" onClick={dismiss}>
            <X size={14} aria-hidden="true" />
          </button>
        )}
      </div>
    </div>
  );
}
