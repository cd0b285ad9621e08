import { GitCompare } from "lucide-react";
import { useEffect, useMemo } from "react";
import { conflictCopy, copiesOf } from "../../state/conflictCopies";
import { useStore } from "../../state/useStore";
import { conflictCopyLabel } from "../files/ConflictCopyBadge";
import { useStores, useWorkspace } from "../stores";

/**
 * Above the open note when a sync tool left a conflict copy of it, or when it
 * is such a copy: what happened, and "Compare" to settle it.
 */
export function ConflictBar({ path }: { path: string }) {
  const { conflicts } = useStores();
  const entries = useWorkspace((state) => state.listing.allEntries);
  const comparing = useStore(conflicts, (state) => state.comparing !== null || state.loading);
  // Only a copy's own entry says anything here: what it copies, and when.
  const self = useMemo(() => conflictCopy(entries, path), [entries, path]);
  const copies = useMemo(() => copiesOf(entries, path), [entries, path]);
  // A comparison belongs to the note it was opened from.
  useEffect(() => () => conflicts.close(), [conflicts, path]);

  const original = self?.conflict_of;
  const pair = original !== undefined ? { original, copy: path } : copies.length > 0 ? { original: path, copy: copies[0].path } : null;
  if (pair === null || comparing) return null;
  const copy = original !== undefined ? self : copies[0];
  const message =
    original !== undefined
      ? `${conflictCopyLabel(self?.conflict_date)} of ${original}: a sync tool kept this version when two devices changed the note.`
      : `A sync tool kept another version of this note (${copies[0].path}) when two devices changed it.`;
  return (
    <div className="conflict-bar" role="status">
      <span>{message}</span>
      <button
        type="button"
        className="quiet-button"
        title={copy ? `Compare ${pair.original} with ${pair.copy}` : undefined}
        onClick={() => void conflicts.compare(pair.original, pair.copy)}
      >
        <GitCompare size={14} aria-hidden="true" /> Compare
      </button>
    </div>
  );
}
