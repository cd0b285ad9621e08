import { X } from "lucide-react";
import { useStore } from "../state/useStore";
import { useStores } from "./stores";

/** What was just done, with "Undo" for a few seconds; under the top bar, in the look of the error notice. */
export function UndoBar() {
  const { undo } = useStores();
  const offer = useStore(undo, (state) => state.offer);
  const undoing = useStore(undo, (state) => state.undoing);
  if (!offer) return null;
  return (
    <div role="status" className="undo-notice">
      <span className="notice-message">{offer.message}</span>
      <div className="notice-actions">
        {offer.undoable && (
          <button type="button" disabled={undoing} onClick={() => void undo.undo()}>
            Undo
          </button>
        )}
        <button type="button" className="notice-dismiss" aria-label="Dismiss" onClick={() => undo.dismiss()}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
