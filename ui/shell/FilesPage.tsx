import { FilePlus, RefreshCw, Search, X } from "lucide-react";
import { useMemo, type ReactNode, type Ref } from "react";
import { DocumentList } from "./DocumentList";
import { folderOptions } from "./folderTree";
import { FolderTree } from "./FolderTree";
import type { ListingState } from "./useListing";

export interface FilesPageProps {
  /** Identifies the active folder; the tree and the list start afresh for each. */
  folderKey: string;
  hasFolder: boolean;
  listing: ListingState;
  query: string;
  selectedFolder: string | null;
  recentOnly: boolean;
  sidebarVisible: boolean;
  /** Focus mode, only while the reader is open. */
  readerFocused: boolean;
  /** The path marked in the file list. */
  selectedPath: string | null;
  storeBusy: boolean;
  insideShell: boolean;
  searchField: Ref<HTMLInputElement>;
  reader: ReactNode;
  refreshAll: () => void;
  newNote: () => void;
  setRecentOnly: (recent: boolean) => void;
  selectFolder: (directory: string | null) => void;
  search: (text: string) => void;
  clearSearch: () => void;
  open: (path: string) => void;
  choose: () => void;
}

export function FilesPage(props: FilesPageProps) {
  const { folderKey, hasFolder, listing, query, selectedFolder, recentOnly, sidebarVisible, readerFocused } = props;
  const options = useMemo(() => folderOptions(listing.allEntries), [listing.allEntries]);
  const total = listing.allEntries.length;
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
            disabled={!hasFolder || props.storeBusy || listing.loading}
            onClick={props.refreshAll}
          >
            <RefreshCw className={listing.loading ? "spin" : undefined} size={14} aria-hidden="true" /> Refresh
          </button>
          <button
            type="button"
            className="quiet-button"
            aria-label="New note"
            disabled={!hasFolder || props.storeBusy}
            onClick={props.newNote}
          >
            <FilePlus size={14} aria-hidden="true" /> New note
          </button>
        </div>
      </div>
      <div className="todo-controls">
        <div className="notes-filter-controls">
          <div className="task-filters" role="group" aria-label="Files filter">
            <button type="button" aria-pressed={!recentOnly} onClick={() => props.setRecentOnly(false)}>
              All files
            </button>
            <button
              type="button"
              aria-label="Recently changed"
              aria-pressed={recentOnly}
              onClick={() => props.setRecentOnly(true)}
            >
              Recent
            </button>
          </div>
          <select
            className="notes-folder-select"
            aria-label="Choose notes folder"
            value={selectedFolder ?? ""}
            onChange={(event) => props.selectFolder(event.target.value === "" ? null : event.target.value)}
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
            ref={props.searchField}
            aria-label="Search files"
            placeholder="Search names or content"
            value={query}
            disabled={!hasFolder}
            onChange={(event) => props.search(event.target.value)}
          />
          {query !== "" && (
            <button type="button" className="icon-button" aria-label="Clear search" onClick={props.clearSearch}>
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </div>
      </div>
      <div className="notes-browser">
        <aside className="notes-folder-panel" aria-label="Notes sidebar">
          <FolderTree
            key={folderKey}
            entries={listing.allEntries}
            selected={selectedFolder}
            select={props.selectFolder}
          />
        </aside>
        <DocumentList
          key={folderKey}
          entries={listing.listedEntries}
          selected={selectedFolder}
          recent={recentOnly}
          query={query}
          selectedPath={props.selectedPath}
          busy={props.storeBusy || !props.insideShell}
          loading={listing.loading}
          error={listing.error}
          warnings={listing.warnings}
          hasFolder={hasFolder}
          open={props.open}
          choose={props.choose}
        />
        {props.reader}
      </div>
    </section>
  );
}
