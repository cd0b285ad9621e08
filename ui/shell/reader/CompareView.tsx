import { X } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { withNoteExtension, withoutNoteEnding } from "../../notes/noteNames";
import { sideBySide, type SideLine } from "../../notes/sideBySide";
import { useStore } from "../../state/useStore";
import { useDocument, useStores } from "../stores";

function Cell({ line, side }: { line: SideLine | null; side: "left" | "right" }) {
  if (line === null) return <td className={`compare-cell compare-empty compare-${side}`} colSpan={2} />;
  return (
    <>
      <td className={`compare-number compare-${side}`}>{line.number}</td>
      <td className={line.differs ? "compare-cell compare-differs" : "compare-cell"}>{line.text}</td>
    </>
  );
}

/** The note and its conflict copy side by side, the differing lines marked. */
export function CompareView() {
  const { conflicts } = useStores();
  const openPath = useDocument((state) => state.note?.path ?? null);
  const { comparing, loading, working, error } = useStore(conflicts, (state) => state);
  // "Keep both": the copy's new, plain name, while it is being chosen.
  const [bothName, setBothName] = useState<string | null>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const compared = useMemo(
    () => (comparing ? sideBySide(comparing.original.text, comparing.copy.text) : null),
    [comparing],
  );
  useEffect(() => closeButton.current?.focus(), [comparing !== null]);
  const close = () => conflicts.close();
  const openSide = comparing?.copy.path === openPath ? "copy" : "original";

  return (
    <section
      className="compare-view"
      aria-label="Compare versions"
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.stopPropagation();
          close();
        }
      }}
    >
      <div className="compare-heading">
        <h2>Compare versions</h2>
        <span className="compare-summary" role="status">
          {loading
            ? "Reading both versions…"
            : compared
              ? compared.differing === 0
                ? "The two versions are the same."
                : `${compared.differing} ${compared.differing === 1 ? "line differs" : "lines differ"}`
              : ""}
        </span>
        <button ref={closeButton} type="button" className="icon-button" aria-label="Close comparison" title="Close comparison" onClick={close}>
          <X size={15} aria-hidden="true" />
        </button>
      </div>
      {error !== "" && (
        <p className="list-warning" role="alert">
          {error}
        </p>
      )}
      {comparing && compared && (
        <div className="compare-table-frame">
          <table className="compare-table">
            <colgroup>
              <col className="compare-number-column" />
              <col />
              <col className="compare-number-column" />
              <col />
            </colgroup>
            <thead>
              <tr>
                <th colSpan={2} title={comparing.original.path}>
                  {comparing.original.path}
                </th>
                <th colSpan={2} title={comparing.copy.path}>
                  {comparing.copy.path}
                </th>
              </tr>
            </thead>
            <tbody>
              {compared.rows.map((row, index) => (
                <tr key={index}>
                  <Cell line={row.left} side="left" />
                  <Cell line={row.right} side="right" />
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      {comparing && (
        <div className="compare-actions">
          {/* "This version" is the note open in the reader; the other is named for what it is. */}
          <button type="button" className="primary-button" disabled={working} onClick={() => void conflicts.keep(openSide)}>
            Keep this version
          </button>
          <button
            type="button"
            className="quiet-button"
            disabled={working}
            onClick={() => void conflicts.keep(openSide === "original" ? "copy" : "original")}
          >
            {openSide === "original" ? "Keep the copy's version" : "Keep the original"}
          </button>
          {bothName === null ? (
            <button
              type="button"
              className="quiet-button"
              disabled={working}
              onClick={() => setBothName(`${withoutNoteEnding(baseName(comparing.original.path))} (other device).md`)}
            >
              Keep both…
            </button>
          ) : (
            <form
              className="compare-both"
              onSubmit={(event) => {
                event.preventDefault();
                if (bothName.trim() !== "") void conflicts.keepBoth(withNoteExtension(bothName.trim()));
              }}
            >
              <label>
                Name for the copy
                <input
                  autoFocus
                  spellCheck={false}
                  value={bothName}
                  onChange={(event) => setBothName(event.target.value)}
                  onFocus={(event) => event.target.setSelectionRange(0, withoutNoteEnding(event.target.value).length)}
                />
              </label>
              <button type="submit" className="primary-button" disabled={working}>
                Keep both
              </button>
            </form>
          )}
          <span className="compare-hint">Or close this to edit either note by hand.</span>
        </div>
      )}
    </section>
  );
}

function baseName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}
