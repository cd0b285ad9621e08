import { FileClock, RotateCcw, Trash2 } from "lucide-react";
import { displayName } from "../../notes/noteNames";
import { useDocument, useStores, useWorkspace } from "../stores";

const savedFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

/** Drafts Fernleaf kept when it had to close without saving them; shown until restored or deleted. */
export function RecoveredDrafts() {
  const { workspace, insideShell } = useStores();
  const drafts = useWorkspace((state) => state.recovered);
  const busy = useDocument((state) => state.busy) || !insideShell;
  if (drafts.length === 0) return null;
  return (
    <section className="home-recovered" aria-label="Recovered drafts">
      <div className="home-section-heading">
        <h2>Recovered drafts</h2>
        <span>Kept when Fernleaf closed before they could be saved</span>
      </div>
      {drafts.map((draft) => (
        <div key={draft.id} className="home-recovered-row">
          <FileClock size={16} aria-hidden="true" />
          <span className="home-item-text" title={draft.file}>
            <strong>{displayName(draft.path)}</strong>
            <small>
              {draft.folder}/{draft.path} · kept {savedFormat.format(new Date(draft.saved))}
            </small>
          </span>
          <button
            type="button"
            className="quiet-button"
            disabled={busy}
            title={`Write it back into ${draft.folder} and open it`}
            onClick={() => void workspace.restoreRecovered(draft)}
          >
            <RotateCcw size={14} aria-hidden="true" /> Restore
          </button>
          <button
            type="button"
            className="quiet-button"
            disabled={busy}
            aria-label={`Delete the kept draft of ${draft.path}`}
            onClick={() => workspace.openDialog("forget-draft", draft.id)}
          >
            <Trash2 size={14} aria-hidden="true" /> Delete
          </button>
        </div>
      ))}
    </section>
  );
}
