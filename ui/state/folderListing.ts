import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import { withEntry, type FileChange } from "./listingChanges";
import { nearestFolder } from "./nearestFolder";
import type { Entry, Note } from "./records";
import type { WorkspaceSlice } from "./workspaceSlice";
import type { TaskListRefresh } from "./workspaceStore";
import { sameEntries, sameStrings } from "./workspaceState";

export const SEARCH_DELAY_MS = 220;

/** The generations of the lists the page holds, passed back so that an unchanged relist sends nothing. */
interface HeldGenerations {
  readonly folder: string;
  /** The whole folder's listing, and its warnings. */
  readonly all: string | null;
  readonly allWarnings: readonly string[];
  /** The listing of `query` when it is a search. */
  readonly listed: string | null;
  readonly query: string;
}

/**
 * The Files page's lists of the active folder: one current request, replies
 * to older ones dropped, and an unchanged relist answered without entries.
 */
export class FolderListing {
  private request = 0;
  private foldersRequest = 0;
  private foldersInFlight = false;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private generations: HeldGenerations | null = null;

  constructor(
    private readonly view: WorkspaceSlice,
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
    private readonly tasks: TaskListRefresh | null = null,
  ) {}

  /** The lists the page holds are no longer the backend's: the next relist sends them whole. */
  forget(): void {
    this.generations = null;
  }

  /** Drops the request in flight and the one waiting for typing to pause. */
  stop(): void {
    clearTimeout(this.timer);
    this.request++;
    this.foldersRequest++;
    this.foldersInFlight = false;
  }

  /** Lists the active folder for the current search; typing sends one request 220 ms after the last key. */
  list(): void {
    clearTimeout(this.timer);
    const number = ++this.request;
    const current = () => this.request === number;
    const folder = this.documents.getSnapshot().folder;
    const { listing, query } = this.view.getSnapshot();
    if (!folder) {
      this.view.patch({ listing: { ...listing, listedEntries: [], loading: false } });
      return;
    }
    this.view.patch({ listing: { ...listing, loading: true } });
    const held = this.generations?.folder === folder.path ? this.generations : null;
    const send = async () => {
      try {
        const [found, whole] = await Promise.all([
          this.api.relist(folder.path, query, query === "" ? (held?.all ?? null) : held?.query === query ? held.listed : null),
          query !== "" ? this.api.relist(folder.path, "", held?.all ?? null) : null,
        ]);
        if (!current()) return;
        const before = this.view.getSnapshot().listing;
        const wholeReply = whole ?? found;
        // An unchanged answer keeps the arrays the page holds: nothing is taken in, nothing re-derived.
        const all = "unchanged" in wholeReply ? before.allEntries : wholeReply.entries;
        const allWarnings = "unchanged" in wholeReply ? (held?.allWarnings ?? []) : wholeReply.warnings;
        // Without a search the listed files are the whole folder.
        const listed = query === "" ? all : "unchanged" in found ? before.listedEntries : found.entries;
        const warnings = query === "" ? allWarnings : "unchanged" in found ? before.warnings : found.warnings;
        this.generations = {
          folder: folder.path,
          all: wholeReply.generation ?? null,
          allWarnings,
          listed: query === "" ? null : (found.generation ?? null),
          query,
        };
        this.view.patch({
          listing: {
            ...before,
            folder: folder.path,
            allEntries: sameEntries(before.allEntries, all) ? before.allEntries : all,
            listedEntries: sameEntries(before.listedEntries, listed) ? before.listedEntries : listed,
            listedQuery: query,
            warnings: sameStrings(before.warnings, warnings) ? before.warnings : warnings,
            error: "",
          },
        });
        this.keepSelectedFolder();
        // The task list's first scan of a folder starts from these entries instead of listing it again.
        this.tasks?.listed?.(folder.path, { entries: all, warnings: allWarnings });
      } catch (error) {
        if (!current()) return;
        this.view.patch({ listing: { ...this.view.getSnapshot().listing, error: errorText(error) } });
        this.tasks?.listed?.(folder.path, null);
      } finally {
        if (current()) this.view.patch({ listing: { ...this.view.getSnapshot().listing, loading: false } });
      }
    };
    if (query !== "") this.timer = setTimeout(send, SEARCH_DELAY_MS);
    else void send();
  }

  /**
   * The tree's folders as the backend lists them, empty ones included, so
   * that a folder another program made shows before anything lies in it. In
   * the backend the same walk answers this and a listing asked for beside it.
   */
  listFolders(): void {
    const folder = this.documents.getSnapshot().folder;
    if (!folder) return;
    const number = ++this.foldersRequest;
    this.foldersInFlight = true;
    this.api.listFolders(folder.path).then(
      (folders) => {
        if (number !== this.foldersRequest) return;
        this.foldersInFlight = false;
        const { listing, folderPath } = this.view.getSnapshot();
        if (folderPath !== folder.path) return;
        if (!sameStrings(listing.folders, folders)) this.view.patch({ listing: { ...listing, folders } });
        this.keepSelectedFolder();
      },
      // The listing asked for beside it tells what went wrong; the tree keeps the folders it has.
      () => {
        if (number === this.foldersRequest) this.foldersInFlight = false;
      },
    );
  }

  /**
   * A note this app wrote: its entry takes the new modified time from the
   * write's answer. The watcher does not echo the app's own writes, so this
   * stands for the relist that would otherwise follow. A new file is listed
   * by whoever created it.
   */
  takeWrite(note: Note): void {
    const { modified } = note;
    const { listing, folderPath } = this.view.getSnapshot();
    if (modified === undefined || listing.folder !== folderPath) return;
    const update = (entries: readonly Entry[]) =>
      withEntry(entries, note.path, (entry) => (entry.modified === modified ? entry : { ...entry, modified }));
    const allEntries = update(listing.allEntries);
    // Without a search they are one list: walked and copied once.
    const listedEntries = listing.listedEntries === listing.allEntries ? allEntries : update(listing.listedEntries);
    if (allEntries !== listing.allEntries || listedEntries !== listing.listedEntries) {
      // The lists now differ from every listing the backend sent.
      this.forget();
      this.view.patch({ listing: { ...listing, allEntries, listedEntries } });
    }
  }

  /** A change this app made to the folder's files, taken into the lists from the command's answer. */
  takeChange(change: FileChange): void {
    const { listing } = this.view.getSnapshot();
    const allEntries = change.entries(listing.allEntries);
    const listedEntries = listing.listedEntries === listing.allEntries ? allEntries : change.entries(listing.listedEntries);
    const placed = listing.folders.flatMap((path) => change.place(path) ?? []);
    const folders = sameStrings(placed, listing.folders) ? listing.folders : placed;
    if (folders !== listing.folders) this.foldersChanged(folders);
    if (allEntries === listing.allEntries && listedEntries === listing.listedEntries) return;
    // The lists now differ from every listing the backend sent.
    this.forget();
    this.view.patch({ listing: { ...this.view.getSnapshot().listing, allEntries, listedEntries } });
  }

  /** A folder this app made, shown at once, though it holds no file yet. */
  addFolder(path: string): void {
    const { folders } = this.view.getSnapshot().listing;
    if (!folders.includes(path)) this.foldersChanged([...folders, path]);
  }

  // An answer asked for before this app's own change would undo it: it is asked again.
  private foldersChanged(folders: readonly string[]): void {
    this.view.patch({ listing: { ...this.view.getSnapshot().listing, folders } });
    if (this.foldersInFlight) this.listFolders();
  }

  /** A selected folder that is gone (renamed by another program, say) gives way to the nearest one left. */
  keepSelectedFolder(): void {
    const { selectedFolder, listing } = this.view.getSnapshot();
    const nearest = nearestFolder(selectedFolder, listing.allEntries, listing.folders);
    if (nearest !== selectedFolder) this.view.patch({ selectedFolder: nearest });
  }
}
