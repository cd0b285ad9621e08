import { ChevronDown, ChevronRight, FileText, Folder as FolderIcon } from "lucide-react";
import { memo, useMemo, useState, type DragEvent, type KeyboardEvent } from "react";
import { isAtOrBelow } from "../../notes/movedPath";
import { carriesFile, cardKeys, droppedFile, startFileDrag, type CardActions } from "./fileCardActions";
import { folderRows } from "./folderTree";
import { useRovingFocus } from "./useRovingFocus";
import type { Entry } from "../../state/records";

export interface FolderTreeProps {
  entries: readonly Entry[];
  selected: string | null;
  select: (directory: string | null) => void;
  /** Every folder, empty ones included, as the backend lists them. */
  folders: readonly string[];
  actions: CardActions;
}

/** The sub-folders of the notes folder with their file counts; made afresh per folder. */
export const FolderTree = memo(function FolderTree({ entries, selected, select, folders, actions }: FolderTreeProps) {
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const [dropTarget, setDropTarget] = useState<string | null>(null);
  const rows = useMemo(() => folderRows(entries, collapsed, folders), [entries, collapsed, folders]);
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
    if (key === "" && event.key !== "F2" && event.key !== "Delete" && cardKeys(event, { path: "", folder: true }, actions)) return;
    if (key && cardKeys(event, { path: key, folder: true }, actions)) return;
    const row = key ? rows.find((candidate) => candidate.path === key) : undefined;
    if (row?.hasChildren && (event.key === "ArrowRight" || event.key === "ArrowLeft")) {
      event.preventDefault();
      if (collapsed.has(row.path) === (event.key === "ArrowRight")) toggle(row.path);
      return;
    }
    roving.onKeyDown(event);
  };

  // A file or folder dragged onto a folder moves into it ("" is the top level).
  const dropHandlers = (folder: string) => ({
    onDragOver: (event: DragEvent<HTMLElement>) => {
      if (!carriesFile(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "move";
      if (dropTarget !== folder) setDropTarget(folder);
    },
    onDragLeave: () => setDropTarget((current) => (current === folder ? null : current)),
    onDrop: (event: DragEvent<HTMLElement>) => {
      setDropTarget(null);
      const target = droppedFile(event);
      if (!target) return;
      event.preventDefault();
      if (target.folder && isAtOrBelow(folder, target.path)) return;
      void actions.files.moveInto(target, folder);
    },
  });

  return (
    <nav className="document-folders" aria-label="File folders" onKeyDown={onKeyDown} onFocus={roving.onFocus}>
      <button
        type="button"
        className="folder-choice folder-choice-all"
        aria-current={selected === null ? "true" : undefined}
        data-roving-key=""
        data-drop-target={dropTarget === "" ? "true" : undefined}
        tabIndex={roving.tabIndexOf("")}
        onClick={() => select(null)}
        onContextMenu={(event) => {
          event.preventDefault();
          actions.openMenu({ path: "", folder: true }, { x: event.clientX, y: event.clientY }, event.currentTarget);
        }}
        {...dropHandlers("")}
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
              data-drop-target={dropTarget === row.path ? "true" : undefined}
              tabIndex={roving.tabIndexOf(row.path)}
              draggable
              onDragStart={(event) => startFileDrag(event, { path: row.path, folder: true })}
              onClick={() => select(row.path)}
              onContextMenu={(event) => {
                event.preventDefault();
                actions.openMenu({ path: row.path, folder: true }, { x: event.clientX, y: event.clientY }, event.currentTarget);
              }}
              {...dropHandlers(row.path)}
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
});
