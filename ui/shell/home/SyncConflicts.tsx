import { GitCompare } from "lucide-react";
import { useMemo } from "react";
import { notesWithConflicts } from "../../state/conflictCopies";
import { displayName } from "../../notes/noteNames";
import type { Entry } from "../../state/records";

const SHOWN = 3;

export function conflictCountText(count: number): string {
  return count === 1 ? "1 note has sync conflicts" : `${count} notes have sync conflicts`;
}

/** Home's word that two devices changed the same notes: each opens its original, which offers Compare. */
export function SyncConflicts({
  entries,
  busy,
  open,
}: {
  entries: readonly Entry[];
  busy: boolean;
  open: (path: string) => void;
}) {
  const originals = useMemo(() => notesWithConflicts(entries), [entries]);
  if (originals.length === 0) return null;
  return (
    <section className="home-conflicts" aria-label="Sync conflicts">
      <h2>
        <GitCompare size={15} aria-hidden="true" /> {conflictCountText(originals.length)}
      </h2>
      <p>Open one to compare the versions and keep the right one. Nothing is deleted for good.</p>
      <div className="home-conflict-list">
        {originals.slice(0, SHOWN).map((path) => (
          <button key={path} type="button" disabled={busy} onClick={() => open(path)} title={path}>
            {displayName(path.slice(path.lastIndexOf("/") + 1))}
          </button>
        ))}
        {originals.length > SHOWN && <span>and {originals.length - SHOWN} more</span>}
      </div>
    </section>
  );
}
