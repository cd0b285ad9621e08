import { X } from "lucide-react";
import { useEffect, useMemo, useRef } from "react";
import { sideBySide, type SideLine } from "../../notes/sideBySide";
import { useStore } from "../../state/useStore";
import { useStores } from "../stores";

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
  const { workspace } = useStores();
  const { comparing, loading, error } = useStore(workspace.conflicts, (state) => state);
  const closeButton = useRef<HTMLButtonElement>(null);
  const compared = useMemo(
    () => (comparing ? sideBySide(comparing.original.text, comparing.copy.text) : null),
    [comparing],
  );
  useEffect(() => closeButton.current?.focus(), [comparing !== null]);
  const close = () => workspace.conflicts.close();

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
    </section>
  );
}
