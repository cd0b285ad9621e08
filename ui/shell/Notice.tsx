import { X } from "lucide-react";
import { useDocument, useStores } from "./state/stores";

/** The store's error under the top bar. A conflict cannot be dismissed, only resolved. */
export function Notice() {
  const { documents, workspace } = useStores();
  const error = useDocument((state) => state.error);
  const conflict = useDocument((state) => state.conflict);
  const hasNote = useDocument((state) => state.note !== null);
  const busy = useDocument((state) => state.busy);
  const saveCopy = () => workspace.openDialog("copy");
  const reload = () => workspace.openDialog("reload");
  const retrySave = () => void documents.save();
  const dismiss = () => documents.clearError();
  if (error === "") return null;
  return (
    <div role="alert" className={conflict ? "notice conflict" : "notice"}>
      <span className="notice-message">{error}</span>
      <div className="notice-actions">
        {hasNote && (
          <>
            <button type="button" disabled={busy} onClick={saveCopy}>
              Save a copy
            </button>
            {conflict ? (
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
        {!conflict && (
          <button type="button" className="notice-dismiss" aria-label="Dismiss error" onClick={dismiss}>
            <X size={14} aria-hidden="true" />
          </button>
        )}
      </div>
    </div>
  );
}
