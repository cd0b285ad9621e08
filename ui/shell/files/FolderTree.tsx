import { ChevronDown, ChevronRight, FileText, Folder as FolderIcon } from "lucide-react";
import { useMemo, useState, type KeyboardEvent } from "react";
import { folderRows } from "./folderTree";
import { useRovingFocus } from "./useRovingFocus";
import type { Entry } from "../../state/records";

export interface FolderTreeProps {
  entries: readonly Entry[];
  selected: string | null;
  select: (directory: string | null) => void;
}

/** The sub-folders of the notes folder with their file counts; made afresh per folder. */
export function FolderTree({ entries, selected, select }: FolderTreeProps) {
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const rows = useMemo(() => folderRows(entries, collapsed), [entries, collapsed]);
  // "" stands for "All folders" among the tree's keys.
  const keys = useMemo(() => ["", ...rows.map((row) => row.path)], [rows]);
  const roving = useRovingFocus("folders", keys, selected ?? "");

  const toggle = (directory: string) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(directory)) next.add(directory);
      return next;
    });

  // Right opens a folder with sub-folders and Left closes it, as in other trees;
  // the disclosure buttons are left out of the Tab order.
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    const key = (event.target as HTMLElement).dataset.rovingKey;
    const row = key ? rows.find((candidate) => candidate.path === key) : undefined;
    if (row?.hasChildren && (event.key === "ArrowRight" || event.key === "ArrowLeft")) {
      event.preventDefault();
      if (collapsed.has(row.path) === (event.key === "ArrowRight")) toggle(row.path);
      return;
    }
    roving.onKeyDown(event);
  };

  return (
    <nav className="document-folders" aria-label="File folders" onKeyDown={onKeyDown} onFocus={roving.onFocus}>
      <button
        type="button"
        className="folder-choice folder-choice-all"
        aria-current={selected === null ? "true" : undefined}
        data-roving-key=""
        tabIndex={roving.tabIndexOf("")}
        onClick={() => select(null)}
      >
        <FileText size={15} aria-hidden="true" />
        <span className="folder-choice-name">All folders</span>
        <span className="folder-count">{entries.length}</span>
      </button>
      <div className="folder-label">FOLDERS</div>
      {rows.map((row) => {
        const isCollapsed = collapsed.has(row.path);
        return (
          <div key={row.path} className="folder-choice-row" style={{ paddingLeft: row.indent }}>
            {row.hasChildren ? (
              <button
                type="button"
                className="folder-disclosure"
                aria-label={`Toggle folder ${row.path}`}
                aria-expanded={!isCollapsed}
                tabIndex={-1}
                onClick={() => toggle(row.path)}
              >
                {isCollapsed ? <ChevronRight size={13} aria-hidden="true" /> : <ChevronDown size={13} aria-hidden="true" />}
              </button>
            ) : (
              <span className="folder-disclosure" />
            )}
            <button
              type="button"
              className="folder-choice"
              title={row.path}
              aria-label={`Folder ${row.path}`}
              aria-current={selected === row.path ? "true" : undefined}
              aria-expanded={row.hasChildren ? !isCollapsed : undefined}
              data-roving-key={row.path}
              tabIndex={roving.tabIndexOf(row.path)}
              onClick={() => select(row.path)}
            >
              <FolderIcon size={15} aria-hidden="true" />
              <span className="folder-choice-name">{row.name}</span>
              <span className="folder-count">{row.count}</span>
            </button>
          </div>
        );
      })}
    </nav>
  );
}
