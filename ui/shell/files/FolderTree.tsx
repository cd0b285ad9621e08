import { ChevronDown, ChevronRight, FileText, Folder as FolderIcon } from "lucide-react";
import { useMemo, useState } from "react";
import { folderRows } from "./folderTree";
import type { Entry } from "../state/records";

export interface FolderTreeProps {
  entries: readonly Entry[];
  selected: string | null;
  select: (directory: string | null) => void;
}

/** The sub-folders of the notes folder with their file counts; made afresh per folder. */
export function FolderTree({ entries, selected, select }: FolderTreeProps) {
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const rows = useMemo(() => folderRows(entries, collapsed), [entries, collapsed]);

  const toggle = (directory: string) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(directory)) next.add(directory);
      return next;
    });

  return (
    <nav className="document-folders" aria-label="File folders">
      <button
        type="button"
        className="folder-choice folder-choice-all"
        aria-current={selected === null ? "true" : undefined}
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
