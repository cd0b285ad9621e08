import { FilePlus, FolderPlus, RefreshCw, Search, X } from "lucide-react";
import { useCallback, useMemo, type ReactNode } from "react";
import { useDocument, useStores, useWorkspace } from "../stores";
import { searchFieldRef } from "./searchField";
import { DocumentList } from "./DocumentList";
import { folderOptions } from "./folderTree";
import { FolderTree } from "./FolderTree";
import { FileMenuHost, useFileMenu } from "./FileMenu";
import type { CardActions } from "./fileCardActions";

/** The Files page: heading, filters, the folder tree, the file list and the reader. */
export function FilesPage({ reader }: { reader: ReactNode }) {
  return (
    <FileMenuHost>
      <FilesPageContent reader={reader} />
    </FileMenuHost>
  );
}

function FilesPageContent({ reader }: { reader: ReactNode }) {
  const { workspace, files } = useStores();
  const openMenu = useFileMenu();
  const treeActions = useMemo<CardActions>(() => ({ files, openMenu }), [files, openMenu]);
  // Stable, so that the tree draws again only when its folders, counts or selection change (not for busy).
  const selectFolder = useCallback((directory: string | null) => workspace.selectFolder(directory), [workspace]);
  const folders = useWorkspace((state) => state.listing.folders);
  const hasFolder = useDocument((state) => state.folder !== null);
  const storeBusy = useDocument((state) => state.busy);
  const folderKey = useWorkspace((state) => state.folderPath) ?? "no-folder";
  const allEntries = useWorkspace((state) => state.listing.allEntries);
  const loading = useWorkspace((state) => state.listing.loading);
  const query = useWorkspace((state) => state.query);
  const selectedFolder = useWorkspace((state) => state.selectedFolder);
  const recentOnly = useWorkspace((state) => state.recentOnly);
  const sidebarVisible = useWorkspace((state) => state.sidebarVisible);
  const readerFocused = useWorkspace((state) => state.readerFocused && state.readerOpen);
  const options = useMemo(() => folderOptions(allEntries, folders), [allEntries, folders]);
  const total = allEntries.length;
  const classes = ["workspace-page", "notes-page"];
  if (!sidebarVisible) classes.push("folders-hidden");
  if (readerFocused) classes.push("reader-focused");

  return (
    <section className={classes.join(" ")} aria-label="Notes workspace">
      <div className="page-heading">
        <h1>
          Files{" "}
          <span className="heading-count" title={`${total} supported files`}>
            {total}
          </span>
        </h1>
        <div className="notes-heading-actions">
          <button
            type="button"
            className="quiet-button"
            aria-label="Refresh files"
            disabled={!hasFolder || storeBusy || loading}
            onClick={() => workspace.refreshAll()}
          >
            <RefreshCw className={loading ? "spin" : undefined} size={14} aria-hidden="true" /> Refresh
          </button>
          <button
            type="button"
            className="quiet-button"
            aria-label="New note"
            disabled={!hasFolder || storeBusy}
            onClick={() => workspace.openDialog("new")}
          >
            <FilePlus size={14} aria-hidden="true" /> New note
          </button>
          <button
            type="button"
            className="quiet-button"
            aria-label="New folder"
            disabled={!hasFolder || storeBusy}
            onClick={() => files.askNewFolder(selectedFolder)}
          >
            <FolderPlus size={14} aria-hidden="true" /> New folder
          </button>
        </div>
      </div>
      <div className="todo-controls">
        <div className="notes-filter-controls">
          <div className="task-filters" role="group" aria-label="Files filter">
            <button type="button" aria-pressed={!recentOnly} onClick={() => workspace.setRecentOnly(false)}>
              All files
            </button>
            <button
              type="button"
              aria-label="Recently changed"
              aria-pressed={recentOnly}
              onClick={() => workspace.setRecentOnly(true)}
            >
              Recent
            </button>
          </div>
          <select
            className="notes-folder-select"
            aria-label="Choose notes folder"
            value={selectedFolder ?? ""}
            onChange={(event) => workspace.selectFolder(event.target.value === "" ? null : event.target.value)}
          >
            <option value="">All folders</option>
            {options.map((directory) => (
              <option key={directory} value={directory}>
                {directory}
              </option>
            ))}
          </select>
        </div>
        <div className="task-search">
          <Search size={15} aria-hidden="true" />
          <input
            spellCheck={false}
            ref={searchFieldRef}
            aria-label="Search files"
            placeholder="Search names or content"
            value={query}
            disabled={!hasFolder}
            onChange={(event) => workspace.search(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Escape" && query !== "") workspace.clearSearch();
            }}
          />
          {query !== "" && (
            <button
              type="button"
              className="icon-button"
              aria-label="Clear search"
              onClick={() => {
                workspace.clearSearch();
                // The button goes with the text; the field keeps the focus.
                searchFieldRef.current?.focus();
              }}
            >
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </div>
      </div>
      <div className="notes-browser">
        <aside className="notes-folder-panel" aria-label="Notes sidebar">
          <FolderTree
            key={folderKey}
            entries={allEntries}
            folders={folders}
            selected={selectedFolder}
            select={selectFolder}
            actions={treeActions}
          />
        </aside>
        <DocumentList key={folderKey} />
        {reader}
      </div>
    </section>
  );
}
