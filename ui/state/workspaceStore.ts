import type { SortOrder } from "./documentOrder";
import type { Dialog, Page } from "./pages";
import { documentKind } from "../notes/documentKind";
import type { DocumentState, DocumentStore } from "./documentStore";
import type { DocumentFollower } from "./followDocuments";
import { FolderListing } from "./folderListing";
import { NoteDialogs } from "./noteDialogs";
import type { NotesApi } from "./notesApi";
import { previewShortcut, writePreferences, type EditorMode, type PreferenceStorage, type Preferences } from "./preferences";
import type { Folder, Listing, Note, RecoveredDraft } from "./records";
import { RecoveredDrafts } from "./recoveredDrafts";
import { ShownAsset } from "./shownAsset";
import type { FileChange } from "./listingChanges";
import { Store } from "./store";
import { WindowClosing } from "./windowClosing";
import {
  folderReset,
  initialWorkspaceState,
  NO_ASSET,
  type AssetTarget,
  type FocusTarget,
  type RovingList,
  type WorkspaceState,
} from "./workspaceState";

export { SEARCH_DELAY_MS } from "./folderListing";

/** What the Files page's listing asks of the task list, and tells it. */
export interface TaskListRefresh {
  /** The Refresh of the Files page. */
  refresh(): void;
  /** The active folder's whole listing as the page now holds it; null when it could not be listed. */
  listed?(folder: string, listing: Listing | null): void;
}

export const REFRESH_DELAY_MS = 250;

/**
 * The window's view state and the operations that change it. What it holds
 * is kept by parts of its own: the folder's listing (`FolderListing`), the
 * shown PDF or image (`ShownAsset`), the dialog (`NoteDialogs`), closing the
 * window (`WindowClosing`) and kept drafts (`RecoveredDrafts`); this class
 * ties them to the pages, the filters and the preferences. Each operation
 * that leaves the open note runs as a `DocumentStore` transition.
 */
export class WorkspaceStore extends Store<WorkspaceState> implements DocumentFollower {
  private refreshTimer: ReturnType<typeof setTimeout> | undefined;
  private started: Promise<boolean> | null = null;
  private shownFolder: Folder | null | undefined = undefined;
  private seenWrite: Note | null = null;
  private readonly listing: FolderListing;
  private readonly asset: ShownAsset;
  private readonly dialogs: NoteDialogs;
  private readonly closing: WindowClosing;
  private readonly recovered: RecoveredDrafts;

  constructor(
    private readonly api: NotesApi,
    readonly documents: DocumentStore,
    private readonly storage: PreferenceStorage | null,
    preferences: Preferences,
    private readonly tasks: TaskListRefresh | null = null,
  ) {
    super(initialWorkspaceState(preferences));
    writePreferences(storage, preferences);
    this.listing = new FolderListing(this, api, documents, tasks);
    this.asset = new ShownAsset(this, api);
    this.closing = new WindowClosing(this, api, documents);
    this.recovered = new RecoveredDrafts(this, api, documents);
    this.dialogs = new NoteDialogs(this, api, documents, {
      created: () => {
        this.showInReader(null);
        this.requestFocus("reader-end");
        this.refreshFile();
      },
      // The notice that opened the dialog is gone with the conflict: the caret goes back to the note.
      reloaded: () => {
        if (this.state.readerOpen) this.requestFocus("reader");
      },
      recoveredChanged: () => this.recovered.reload(),
    });
  }

  /** Starts following the document store afresh (see `followDocuments`); returns the way to stop. */
  attach(): () => void {
    // Listing afresh: a listing stopped by an earlier detach must not leave the list loading.
    this.shownFolder = undefined;
    this.listing.forget();
    this.seenWrite = this.documents.getSnapshot().lastWritten;
    return () => {
      clearTimeout(this.refreshTimer);
      this.listing.stop();
      this.asset.stop();
    };
  }

  /** The active folder lists again when it changes; a write of this app updates its entry. */
  followDocuments({ folder, lastWritten }: DocumentState): void {
    this.followFolder(folder);
    if (lastWritten !== this.seenWrite) {
      this.seenWrite = lastWritten;
      if (lastWritten) this.listing.takeWrite(lastWritten);
    }
  }

  /** Restores the last folder once per page load, then fetches the folder list. */
  start(insideShell: boolean): Promise<boolean> {
    this.started ??= this.documents.restore().then(async (restored) => {
      this.patch({ starting: false });
      if (insideShell) await Promise.all([this.reloadFolders(), this.reloadRecovered()]);
      else this.patch({ folders: [] });
      return restored;
    });
    return this.started;
  }

  // A new folder record lists again; a new folder path also starts the view over.
  private followFolder(folder: Folder | null): void {
    if (folder === this.shownFolder) return;
    this.shownFolder = folder;
    const path = folder?.path ?? null;
    if (path !== this.state.folderPath) {
      this.listing.forget();
      this.patch(folderReset(path));
    }
    this.listing.list();
    this.listing.listFolders();
  }

  async reloadFolders(): Promise<void> {
    try {
      this.patch({ folders: await this.api.workspaces() });
    } catch (error) {
      this.patch({ folders: this.state.folders ?? [] });
      this.documents.report(error);
    }
  }

  // ---- Changes this app made to the folder's files, from the commands' own answers.

  /**
   * Takes a rename, move, delete or restore into the lists, the selected
   * folder and the shown PDF or image, without listing again.
   */
  takeFileChange(change: FileChange): void {
    this.listing.takeChange(change);
    const { selectedFolder, assetTarget } = this.state;
    const shownPath = assetTarget && change.place(assetTarget.path);
    this.patch({
      selectedFolder: selectedFolder === null ? null : change.place(selectedFolder),
      ...(assetTarget && shownPath !== assetTarget.path
        ? shownPath === null
          ? { assetTarget: null, asset: NO_ASSET, readerOpen: false }
          : { assetTarget: { ...assetTarget, path: shownPath } }
        : {}),
    });
    this.listing.keepSelectedFolder();
  }

  /** A folder made here: shown in the tree, and selected, though it holds no file yet. */
  takeMadeFolder(path: string): void {
    this.listing.addFolder(path);
    this.patch({ selectedFolder: path, query: "", readerFocused: false });
  }

  /** The tree's folders asked of the backend again (after a change to folders, which the answer confirms). */
  refreshFolders(): void {
    this.listing.listFolders();
  }

  private showInReader(target: AssetTarget | null): void {
    this.patch({ assetTarget: target, asset: NO_ASSET, page: "notes", readerOpen: true });
    this.asset.load();
  }

  // ---- Refreshing.

  /** A new listing and a new read of the shown file; the open note is compared with the disk. */
  refresh(): void {
    this.patch({ refreshCount: this.state.refreshCount + 1 });
    this.listing.list();
    this.listing.listFolders();
    this.asset.load();
    void this.documents.syncExternal();
  }

  /** The Files page's Refresh: the task list is read again too. */
  refreshAll(): void {
    this.tasks?.refresh();
    this.refresh();
  }

  /** Re-reads the shown PDF or image, and lists again. */
  refreshFile(): void {
    this.patch({ refreshCount: this.state.refreshCount + 1 });
    this.listing.list();
    this.asset.load();
  }

  /** The watcher saw a change: refresh 250 ms after the last one for the active folder. */
  notesChanged(folderPath: unknown): void {
    if (folderPath !== this.documents.getSnapshot().folder?.path) return;
    // A note read ahead of its opening may be the one that changed.
    this.documents.forgetReadAhead();
    clearTimeout(this.refreshTimer);
    this.refreshTimer = setTimeout(() => this.refresh(), REFRESH_DELAY_MS);
  }

  // ---- Navigation.

  navigate(page: Page): Promise<boolean> {
    const hadQuery = this.state.query !== "";
    return this.documents.close(() => {
      this.patch({
        page,
        readerFocused: page === "notes" ? false : this.state.readerFocused,
        query: "",
        focusRequest: null,
      });
      if (hadQuery) this.listing.list();
    });
  }

  /** Starts reading a note that is about to be opened (the card is pressed; the click follows). */
  readAhead(path: string): void {
    if (documentKind(path) === "markdown") this.documents.readAhead(path);
  }

  /** Shows the file in the reader; false when it was refused (a failed save, a conflict, no folder). */
  async openPath(path: string): Promise<boolean> {
    if (documentKind(path) === "markdown") {
      if (!(await this.documents.open(path))) return false;
      this.showInReader(null);
      return true;
    }
    const folder = this.documents.getSnapshot().folder;
    if (!folder || !(await this.documents.closeDocument())) return false;
    this.showInReader({ folder: folder.path, path });
    return true;
  }

  closeReader(): Promise<boolean> {
    return this.documents.close(() =>
      this.patch({ readerOpen: false, assetTarget: null, asset: NO_ASSET, readerFocused: false }),
    );
  }

  /** Mod+Shift+F: the Files page with its sidebar; `focus` runs once it shows. */
  findFiles(focus: () => void): Promise<boolean> {
    return this.documents.close(() => {
      this.patch({ page: "notes", sidebarVisible: true, readerFocused: false });
      requestAnimationFrame(focus);
    });
  }

  // ---- Folders.

  async chooseFolder(): Promise<void> {
    if (await this.documents.choose()) await this.reloadFolders();
  }

  async switchFolder(path: string): Promise<void> {
    if (path !== this.documents.getSnapshot().folder?.path && (await this.documents.switchWorkspace(path))) {
      await this.reloadFolders();
    }
  }

  /** The backend made a folder active on its own (a folder named on the command line). */
  async folderActivated(payload: unknown): Promise<void> {
    if (!isFolder(payload)) return;
    // Waits for a running transition rather than being refused by it.
    await this.documents.idle();
    if (await this.documents.adopt(payload)) await Promise.all([this.reloadFolders(), this.reloadRecovered()]);
  }

  async forgetFolder(path: string): Promise<void> {
    if (await this.documents.forgetWorkspace(path)) await this.reloadFolders();
  }

  // ---- The Files page's filters.

  search(query: string): void {
    const starts = this.state.query === "" ? { searchSort: "relevance" as const } : {};
    this.patch({ query, selectedFolder: null, recentOnly: false, readerFocused: false, ...starts });
    this.listing.list();
  }

  clearSearch(): void {
    this.patch({ query: "" });
    this.listing.list();
  }

  selectFolder(directory: string | null): void {
    const hadQuery = this.state.query !== "";
    this.patch({ selectedFolder: directory, query: "", readerFocused: false });
    if (hadQuery) this.listing.list();
  }

  setRecentOnly(recentOnly: boolean): void {
    this.patch({ recentOnly, readerFocused: false });
  }

  /** While a search is on, the order of its results; otherwise the list's. */
  setSort(sort: SortOrder): void {
    this.patch(this.state.query !== "" ? { searchSort: sort } : { sort });
  }

  toggleSidebar(): void {
    this.patch({ sidebarVisible: !this.state.sidebarVisible });
  }

  toggleReaderFocus(): void {
    this.patch({ readerFocused: !this.state.readerFocused });
  }

  // ---- Keyboard focus.

  rememberFocus(list: RovingList, key: string): void {
    if (this.state.lastFocused[list] !== key) this.patch({ lastFocused: { ...this.state.lastFocused, [list]: key } });
  }

  /**
   * Asks the view to move the focus once what it shows has caught up. Only the
   * Files page carries it out, so elsewhere nothing is asked (a request left
   * waiting would keep the focus from being recovered).
   */
  requestFocus(target: FocusTarget): void {
    if (this.state.page === "notes") this.patch({ focusRequest: target });
  }

  focusHandled(): void {
    if (this.state.focusRequest !== null) this.patch({ focusRequest: null });
  }

  // ---- Preferences.

  private setPreferences(preferences: Preferences): void {
    this.patch({ preferences });
    writePreferences(this.storage, preferences);
  }

  setEditorMode(editorMode: EditorMode): void {
    this.setPreferences({ ...this.state.preferences, editorMode });
  }

  togglePreview(): void {
    this.setPreferences(previewShortcut(this.state.preferences));
  }

  // ---- Closing the window, and drafts kept when it had to close without saving.

  closeWindow(destroyWindow: () => Promise<void>): Promise<void> {
    return this.closing.closeWindow(destroyWindow);
  }

  quit(destroyWindow: () => Promise<void>): Promise<void> {
    return this.closing.quit(destroyWindow);
  }

  keepDraftAndQuit(destroyWindow: () => Promise<void>): Promise<void> {
    return this.closing.keepDraftAndQuit(destroyWindow);
  }

  reloadRecovered(): Promise<void> {
    return this.recovered.reload();
  }

  restoreRecovered(draft: RecoveredDraft): Promise<void> {
    return this.recovered.restore(draft, {
      switchFolder: (path) => this.switchFolder(path),
      restored: () => {
        this.showInReader(null);
        this.refreshFile();
      },
    });
  }

  // ---- Dialogs.

  openDialog(kind: Dialog, name?: string): void {
    this.dialogs.open(kind, name);
  }

  /** Mod+N: an empty name, whatever sub-folder is selected. */
  newNoteShortcut(): boolean {
    const { folder, busy } = this.documents.getSnapshot();
    if (!folder || busy) return false;
    this.dialogs.open("new", "");
    return true;
  }

  setDialogName(name: string): void {
    this.dialogs.setName(name);
  }

  closeDialog(): void {
    this.dialogs.close();
  }

  submitDialog(): Promise<void> {
    return this.dialogs.submit();
  }
}

function isFolder(payload: unknown): payload is Folder {
  const folder = payload as Partial<Folder> | null;
  return typeof folder?.path === "string" && typeof folder.name === "string";
}
