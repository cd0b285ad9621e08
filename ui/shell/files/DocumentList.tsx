import { ArrowUpRight, File, FileImage, FileText, FolderOpen } from "lucide-react";
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useDocument, useStores, useWorkspace } from "../stores";
import { shallowEqual } from "../../state/useStore";
import type { DocumentKind } from "../../notes/documentKind";
import { listStatus, listTitle } from "./documentListText";
import { visibleEntries, type SortOrder } from "../../state/documentOrder";
import { markedPieces, queryWords } from "../../state/searchRelevance";
import { displayName } from "../../notes/noteNames";
import type { Entry } from "../../state/records";
import { ConflictCopyBadge } from "./ConflictCopyBadge";
import { searchFieldRef } from "./searchField";
import { rovingItem, useRovingFocus } from "./useRovingFocus";
import { useFileMenu } from "./FileMenu";
import { cardKeys, startFileDrag, type CardActions } from "./fileCardActions";

export const ROWS_PER_PAGE = 60;

const NO_ENTRIES: readonly Entry[] = [];

const dateFormat = new Intl.DateTimeFormat(undefined, { day: "numeric", month: "short", year: "numeric" });
const fullDateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "full", timeStyle: "medium" });

function KindIcon({ kind }: { kind: DocumentKind }) {
  const Icon = kind === "pdf" ? File : kind === "image" ? FileImage : FileText;
  return <Icon className="document-card-icon" size={15} aria-hidden="true" />;
}

/** The files of the current filter, sorted and shown 60 at a time; made afresh per folder. */
export function DocumentList() {
  const { workspace, files, insideShell } = useStores();
  const openMenu = useFileMenu();
  const cardActions = useMemo<CardActions>(() => ({ files, openMenu }), [files, openMenu]);
  const hasFolder = useDocument((state) => state.folder !== null);
  const busy = useDocument((state) => state.busy) || !insideShell;
  const notePath = useDocument((state) => state.note?.path ?? null);
  const { listing, query, selected, recent, sort, selectedPath, starting, folderPath, focusRequest } = useWorkspace(
    (state) => ({
      listing: state.listing,
      query: state.query,
      selected: state.selectedFolder,
      recent: state.recentOnly,
      sort: state.query !== "" ? state.searchSort : state.sort,
      selectedPath: state.readerOpen ? (state.assetTarget?.path ?? notePath) : null,
      starting: state.starting,
      folderPath: state.folderPath,
      focusRequest: state.focusRequest,
    }),
    shallowEqual,
  );
  // Until the listing answers the folder and search shown, the list is loading, never empty.
  const answered = listing.folder === folderPath && listing.listedQuery === query;
  const loading = listing.loading || starting || (hasFolder && !answered && listing.error === "");
  const entries = answered ? listing.listedEntries : NO_ENTRIES;
  const { error, warnings } = listing;
  // The card is disabled while the file opens, which takes the focus from it:
  // it comes back, so that the keys (F2, Delete, the menu) act on the file clicked.
  const open = useCallback(
    async (path: string) => {
      await workspace.openPath(path);
      requestAnimationFrame(() => {
        if (document.activeElement !== document.body || !rows.current) return;
        rovingItem(rows.current, path)?.focus();
      });
    },
    [workspace],
  );
  const readAhead = useCallback((path: string) => workspace.readAhead(path), [workspace]);
  // Enter opens the file and goes on into its editor or viewer.
  const openToRead = useCallback(
    async (path: string) => {
      if (await workspace.openPath(path)) workspace.requestFocus("reader");
    },
    [workspace],
  );
  const [shown, setShown] = useState(ROWS_PER_PAGE);
  const rows = useRef<HTMLDivElement>(null);
  const visible = useMemo(
    () => visibleEntries(entries, selected, recent, sort, query),
    [entries, selected, recent, sort, query],
  );
  const words = useMemo(() => queryWords(answered ? query : ""), [answered, query]);

  // A new filter starts again at the top with one page of rows.
  const filterKey = JSON.stringify([selected, recent, query, sort]);
  const [shownFilter, setShownFilter] = useState(filterKey);
  if (shownFilter !== filterKey) {
    setShownFilter(filterKey);
    setShown(ROWS_PER_PAGE);
  }
  useLayoutEffect(() => {
    if (rows.current) rows.current.scrollTop = 0;
  }, [filterKey]);

  const shownEntries = useMemo(() => visible.slice(0, shown), [visible, shown]);
  const keys = useMemo(() => shownEntries.map((entry) => entry.path), [shownEntries]);
  const roving = useRovingFocus("files", keys, selectedPath);

  // The card of the file shown in the reader comes into view once, when it is
  // opened or first listed (a new note appears after the listing that follows it).
  const revealed = useRef<string | null>(null);
  useLayoutEffect(() => {
    if (selectedPath === null || !rows.current) {
      revealed.current = null;
      return;
    }
    if (revealed.current === selectedPath) return;
    const card = rovingItem(rows.current, selectedPath);
    if (!card) return;
    revealed.current = selectedPath;
    card.scrollIntoView?.({ block: "nearest" });
  });

  // Back from the reader: the focus returns to the list.
  useEffect(() => {
    if (focusRequest !== "files") return;
    workspace.focusHandled();
    const card = rows.current?.querySelector<HTMLElement>("[data-roving-key][tabindex='0']");
    (card ?? searchFieldRef.current)?.focus();
  }, [focusRequest, workspace]);

  // Showing the last rows takes the button away: the focus goes on to the first of them.
  const focusFromRow = useRef<number | null>(null);
  useLayoutEffect(() => {
    const index = focusFromRow.current;
    if (index === null || !rows.current) return;
    focusFromRow.current = null;
    rows.current.querySelectorAll<HTMLElement>("[data-roving-key]")[index]?.focus();
  });

  const remaining = visible.length - shown;
  return (
    <section className="documents-view" aria-label="Notes overview">
      <div className="documents-heading">
        <div className="documents-title">
          <h2>
            {listTitle({ query, selectedFolder: selected, recentOnly: recent })}{" "}
            <span className="heading-count">{visible.length}</span>
          </h2>
          <p className="documents-folder" title={selected ?? "All folders"}>
            {selected ?? "All folders"}
          </p>
        </div>
        <label className="documents-sort">
          Sort
          <select
            aria-label="Sort files"
            className={query !== "" ? "with-relevance" : undefined}
            value={recent ? "recent" : sort}
            disabled={recent}
            onChange={(event) => workspace.setSort(event.target.value as SortOrder)}
          >
            <option value="recent">Recent</option>
            <option value="name">Name</option>
            {query !== "" && <option value="relevance">Relevance</option>}
          </select>
        </label>
      </div>
      <p className="documents-status" role="status">
        {listStatus(loading, visible.length, query)}
      </p>
      {error !== "" && (
        <p className="list-warning" role="alert">
          {error}
        </p>
      )}
      {warnings.length > 0 && (
        <details className="list-warning">
          <summary>Some files could not be searched</summary>
          {warnings.map((warning, index) => (
            <p key={index}>{warning}</p>
          ))}
        </details>
      )}
      <div className="document-rows" ref={rows} onKeyDown={roving.onKeyDown} onFocus={roving.onFocus}>
        {shownEntries.map((entry) => (
          <DocumentCard
            key={entry.path}
            entry={entry}
            current={entry.path === selectedPath}
            tabIndex={roving.tabIndexOf(entry.path)}
            busy={busy}
            words={words}
            open={open}
            readAhead={readAhead}
            openToRead={openToRead}
            actions={cardActions}
          />
        ))}
        {remaining > 0 && (
          <button
            type="button"
            className="task-show-more"
            onClick={() => {
              if (remaining <= ROWS_PER_PAGE) focusFromRow.current = shown;
              setShown(shown + ROWS_PER_PAGE);
            }}
          >
            Show more files · {remaining} remaining
          </button>
        )}
        {!loading && error === "" && visible.length === 0 && (
          <div className="page-empty">
            <FolderOpen size={28} aria-hidden="true" />
            <h3>{!hasFolder ? "Open your folder" : query !== "" ? "No matching files" : "No supported files here yet"}</h3>
            <p>
              {hasFolder
                ? "Choose another folder, adjust your search, or create a note."
                : "Choose a local folder containing Markdown, PDF or image files."}
            </p>
            {!hasFolder && (
              <button type="button" className="primary-button" disabled={busy} onClick={() => void workspace.chooseFolder()}>
                Open a notes folder
              </button>
            )}
          </div>
        )}
      </div>
    </section>
  );
}

// Rows are kept while their record, mark and state stay the same.
const DocumentCard = memo(function DocumentCard({
  entry,
  current,
  tabIndex,
  busy,
  words,
  open,
  readAhead,
  openToRead,
  actions,
}: {
  entry: Entry;
  current: boolean;
  tabIndex: number;
  busy: boolean;
  /** The search's words, marked where they occur in the name, path and snippet. */
  words: RegExp | null;
  open: (path: string) => unknown;
  /** Pressing on a card starts reading the file, which the click then opens. */
  readAhead: (path: string) => void;
  openToRead: (path: string) => void;
  actions: CardActions;
}) {
  const target = { path: entry.path, folder: false };
  const label = entry.kind === "markdown" ? displayName(entry.name) : entry.name;
  return (
    <button
      type="button"
      className={entry.conflict_of !== undefined ? "document-card conflict-copy" : "document-card"}
      aria-label={label}
      title={entry.path}
      aria-current={current ? "true" : undefined}
      data-roving-key={entry.path}
      tabIndex={tabIndex}
      disabled={busy}
      draggable={!busy}
      onDragStart={(event) => startFileDrag(event, target)}
      onPointerDown={(event) => {
        if (event.button === 0 && !event.ctrlKey && !event.metaKey && !event.shiftKey) readAhead(entry.path);
      }}
      onClick={() => open(entry.path)}
      onContextMenu={(event) => {
        event.preventDefault();
        actions.openMenu(target, { x: event.clientX, y: event.clientY }, event.currentTarget);
      }}
      onKeyDown={(event: KeyboardEvent<HTMLButtonElement>) => {
        if (cardKeys(event, target, actions)) return;
        if (event.key !== "Enter" || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
        event.preventDefault();
        openToRead(entry.path);
      }}
    >
      <CardContent entry={entry} label={label} words={words} />
    </button>
  );
});

// What a card shows, drawn again only when its record or the search's words
// change: the store turning busy and back around every action changes only
// the card's button.
const CardContent = memo(function CardContent({ entry, label, words }: { entry: Entry; label: string; words: RegExp | null }) {
  const date = entry.modified > 0 ? new Date(entry.modified) : null;
  return (
    <>
      <KindIcon kind={entry.kind} />
      <span className="document-card-text">
        <strong>
          <Marked text={label} words={words} />
        </strong>
        <small>
          <Marked text={entry.path} words={words} />
        </small>
        {entry.conflict_of !== undefined && <ConflictCopyBadge entry={entry} />}
        {entry.snippet && (
          <span className="document-snippet">
            <Marked text={entry.snippet} words={words} />
          </span>
        )}
        {date && (
          <time dateTime={date.toISOString()} title={fullDateFormat.format(date)}>
            {dateFormat.format(date)}
          </time>
        )}
      </span>
      <ArrowUpRight className="document-card-arrow" size={14} aria-hidden="true" />
    </>
  );
});

function Marked({ text, words }: { text: string; words: RegExp | null }) {
  if (!words) return text;
  return markedPieces(text, words).map((piece, index) =>
    piece.match ? <mark key={index}>{piece.text}</mark> : piece.text,
  );
}
