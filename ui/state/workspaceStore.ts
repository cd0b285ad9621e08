import type { SortOrder } from "./documentOrder";
import type { Dialog, Page } from "./pages";
import { documentKind } from "../notes/documentKind";
import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import { failureCode } from "./failure";
import { copyName, withNoteExtension, withoutNoteEnding } from "../notes/noteNames";
import type { NotesApi } from "./notesApi";
import { previewShortcut, writePreferences, type EditorMode, type PreferenceStorage, type Preferences } from "./preferences";
import type { Entry, Folder, Note, RecoveredDraft } from "./records";
import { Store } from "./store";
import {
  folderReset,
  initialWorkspaceState,
  NO_ASSET,
  sameEntries,
  sameStrings,
  type AssetTarget,
  type FocusTarget,
  type RovingList,
  type WorkspaceState,
} from "./workspaceState";

/** What the Refresh of the Files page asks of the task list. */
export interface TaskListRefresh {
  refresh(): void;
}

export const SEARCH_DELAY_MS = 220;
export const REFRESH_DELAY_MS = 250;

/**
 * The window's view state and the operations that change it: pages, the
 * Files page's filters and listing, the reader, dialogs and preferences. Each
 * operation that leaves the open note runs as a `DocumentStore` transition.
 */
export class WorkspaceStore extends Store<WorkspaceState> {
  private listRequest = 0;
  private listTimer: ReturnType<typeof setTimeout> | undefined;
  private assetRequest = 0;
  private refreshTimer: ReturnType<typeof setTimeout> | undefined;
  private started: Promise<boolean> | null = null;
  private shownFolder: Folder | null | undefined = undefined;
  private seenWrite: Note | null = null;
  /** The generations of the lists the page holds, passed back so that an unchanged relist sends nothing. */
  private generations: {
    readonly folder: string;
    /** The whole folder's listing, and its warnings. */
    readonly all: string | null;
    readonly allWarnings: readonly string[];
    /** The listing of `query` when it is a search. */
    readonly listed: string | null;
    readonly query: string;
  } | null = null;

  constructor(
    private readonly api: NotesApi,
    readonly documents: DocumentStore,
    private readonly storage: PreferenceStorage | null,
    preferences: Preferences,
    private readonly tasks: TaskListRefresh | null = null,
  ) {
    super(initialWorkspaceState(preferences));
    writePreferences(storage, preferences);
  }

  /** Follows the document store's active folder; returns the way to stop. */
  attach(): () => void {
    const follow = () => {
      const { folder, lastWritten } = this.documents.getSnapshot();
      this.followFolder(folder);
      if (lastWritten !== this.seenWrite) {
        this.seenWrite = lastWritten;
        if (lastWritten) this.takeWrite(lastWritten);
      }
    };
    // Listing afresh: a listing stopped by an earlier detach must not leave the list loading.
    this.shownFolder = undefined;
    this.generations = null;
    this.seenWrite = this.documents.getSnapshot().lastWritten;
    follow();
    const stop = this.documents.subscribe(follow);
    return () => {
      stop();
      clearTimeout(this.listTimer);
      clearTimeout(this.refreshTimer);
      this.listRequest++;
      this.assetRequest++;
    };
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
      this.generations = null;
      this.patch(folderReset(path));
    }
    this.requestListing();
  }

  async reloadFolders(): Promise<void> {
    try {
      this.patch({ folders: await this.api.workspaces() });
    } catch (error) {
      this.patch({ folders: this.state.folders ?? [] });
      this.documents.report(error);
    }
  }

  // ---- The listing: one current request; replies to older ones are dropped.

  private requestListing(): void {
    clearTimeout(this.listTimer);
    const number = ++this.listRequest;
    const current = () => this.listRequest === number;
    const folder = this.documents.getSnapshot().folder;
    const { listing, query } = this.state;
    if (!folder) {
      this.patch({ listing: { ...listing, listedEntries: [], loading: false } });
      return;
    }
    this.patch({ listing: { ...listing, loading: true } });
    const held = this.generations?.folder === folder.path ? this.generations : null;
    const send = async () => {
      try {
        const [found, whole] = await Promise.all([
          this.api.relist(folder.path, query, query === "" ? (held?.all ?? null) : held?.query === query ? held.listed : null),
          query !== "" ? this.api.relist(folder.path, "", held?.all ?? null) : null,
        ]);
        if (!current()) return;
        const before = this.state.listing;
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
        this.patch({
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
      } catch (error) {
        if (current()) this.patch({ listing: { ...this.state.listing, error: errorText(error) } });
      } finally {
        if (current()) this.patch({ listing: { ...this.state.listing, loading: false } });
      }
    };
    // Typing in the search field sends one request, 220 ms after the last keystroke.
    if (query !== "") this.listTimer = setTimeout(send, SEARCH_DELAY_MS);
    else void send();
  }

  /**
   * A note this app wrote: its entry takes the new modified time from the
   * write's answer. The watcher does not echo the app's own writes, so this
   * stands for the relist that would otherwise follow. A new file is listed
   * by whoever created it.
   */
  private takeWrite(note: Note): void {
    const { modified } = note;
    const { listing } = this.state;
    if (modified === undefined || listing.folder !== this.state.folderPath) return;
    const update = (entries: readonly Entry[]) => {
      const index = entries.findIndex((entry) => entry.path === note.path);
      if (index < 0 || entries[index].modified === modified) return entries;
      const next = [...entries];
      next[index] = { ...entries[index], modified };
      return next;
    };
    const allEntries = update(listing.allEntries);
    const listedEntries = update(listing.listedEntries);
    if (allEntries !== listing.allEntries || listedEntries !== listing.listedEntries) {
      // The lists now differ from every listing the backend sent.
      this.generations = null;
      this.patch({ listing: { ...listing, allEntries, listedEntries } });
    }
  }

  // ---- The shown PDF or image.

  private loadAsset(): void {
    const number = ++this.assetRequest;
    const target = this.state.assetTarget;
    if (!target || target.folder !== this.state.folderPath) return;
    this.patch({ asset: { ...this.state.asset, loading: true, error: "" } });
    this.api.readAsset(target.folder, target.path).then(
      (asset) => {
        if (number === this.assetRequest) this.patch({ asset: { asset, loading: false, error: "" } });
      },
      (error: unknown) => {
        if (number === this.assetRequest) this.patch({ asset: { asset: null, loading: false, error: errorText(error) } });
      },
    );
  }

  private showInReader(target: AssetTarget | null): void {
    this.patch({ assetTarget: target, asset: NO_ASSET, page: "notes", readerOpen: true });
    this.loadAsset();
  }

  // ---- Refreshing.

  /** A new listing and a new read of the shown file; the open note is compared with the disk. */
  refresh(): void {
    this.patch({ refreshCount: this.state.refreshCount + 1 });
    this.requestListing();
    this.loadAsset();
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
    this.requestListing();
    this.loadAsset();
  }

  /** The watcher saw a change: refresh 250 ms after the last one for the active folder. */
  notesChanged(folderPath: unknown): void {
    if (folderPath !== this.documents.getSnapshot().folder?.path) return;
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
      if (hadQuery) this.requestListing();
    });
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
    this.requestListing();
  }

  clearSearch(): void {
    this.patch({ query: "" });
    this.requestListing();
  }

  selectFolder(directory: string | null): void {
    const hadQuery = this.state.query !== "";
    this.patch({ selectedFolder: directory, query: "", readerFocused: false });
    if (hadQuery) this.requestListing();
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

  /** The window's close button: saves first; a failed save or a conflict keeps the window open. */
  async closeWindow(destroyWindow: () => Promise<void>): Promise<void> {
    const closed = await this.documents.close(destroyWindow);
    if (!closed && this.documents.getSnapshot().error !== "") this.patch({ closeRefused: true });
  }

  /**
   * Quitting asked by the system (a signal, logging out): it must end. The
   * draft is saved where it belongs if it can be, else kept aside, and then
   * the window goes.
   */
  async quit(destroyWindow: () => Promise<void>): Promise<void> {
    await this.documents.idle();
    if (await this.documents.close(destroyWindow)) return;
    await this.keepDraftAndQuit(destroyWindow);
  }

  /** Keeps the open note's draft in the user's data folder, then closes the window. */
  async keepDraftAndQuit(destroyWindow: () => Promise<void>): Promise<void> {
    await this.documents.idle();
    const { folder, note, text, savedText, conflict } = this.documents.getSnapshot();
    if (folder && note && (text !== savedText || conflict)) {
      try {
        await this.api.keepDraft(folder.path, note.path, this.documents.serialized());
      } catch (error) {
        // The draft stays here, and so does the window.
        this.documents.report(`Your draft could not be kept, so Fernleaf stays open: ${errorText(error)}`);
        return;
      }
    }
    this.patch({ closeRefused: false });
    try {
      await destroyWindow();
    } catch (error) {
      this.documents.report(error);
    }
  }

  async reloadRecovered(): Promise<void> {
    try {
      this.patch({ recovered: await this.api.recoveredDrafts() });
    } catch (error) {
      this.documents.report(error);
    }
  }

  /** Writes a kept draft back as a new note beside its old place, opens it, and lets the kept copy go. */
  async restoreRecovered(draft: RecoveredDraft): Promise<void> {
    if (this.documents.getSnapshot().folder?.path !== draft.folder) {
      if (!this.state.folders?.some((folder) => folder.path === draft.folder)) {
        this.documents.report(`Add ${draft.folder} to your folders to restore this draft there.`);
        return;
      }
      await this.switchFolder(draft.folder);
      if (this.documents.getSnapshot().folder?.path !== draft.folder) return;
    }
    for (const name of restoreNames(draft.path)) {
      if (await this.documents.createWithContent(name, draft.content)) {
        try {
          await this.api.forgetRecovered(draft.id);
        } catch (error) {
          this.documents.report(error);
        }
        await this.reloadRecovered();
        this.showInReader(null);
        this.refreshFile();
        return;
      }
      // Only a name already taken is worth another try.
      if (failureCode(this.documents.createFailure) !== "exists") break;
    }
    this.documents.report(this.documents.createError || "Resolve your unsaved note first.");
  }

  // ---- Dialogs.

  openDialog(kind: Dialog, name?: string): void {
    const proposed =
      name ??
      (kind === "copy"
        ? this.copyProposal()
        : kind === "new" && this.state.selectedFolder !== null
          ? `${this.state.selectedFolder}/`
          : "");
    this.patch({ dialog: { kind, name: proposed, error: "" } });
  }

  // The draft's copy goes beside its note, or to the top level when the note's folder is gone.
  private copyProposal(): string {
    const { note, failure } = this.documents.getSnapshot();
    if (!note) return copyName(null);
    const directory = note.path.slice(0, note.path.lastIndexOf("/") + 1);
    const folderGone =
      failure === "gone" && directory !== "" && !this.state.listing.allEntries.some((entry) => entry.path.startsWith(directory));
    return copyName(folderGone ? note.path.slice(directory.length) : note.path);
  }

  /** Mod+N: an empty name, whatever sub-folder is selected. */
  newNoteShortcut(): boolean {
    const { folder, busy } = this.documents.getSnapshot();
    if (!folder || busy) return false;
    this.openDialog("new", "");
    return true;
  }

  setDialogName(name: string): void {
    if (this.state.dialog) this.patch({ dialog: { ...this.state.dialog, name } });
  }

  closeDialog(): void {
    this.patch({ dialog: null });
  }

  private dialogError(error: string): void {
    if (this.state.dialog) this.patch({ dialog: { ...this.state.dialog, error } });
  }

  async submitDialog(): Promise<void> {
    const dialog = this.state.dialog;
    if (!dialog) return;
    if (dialog.kind === "forget-draft") {
      try {
        await this.api.forgetRecovered(dialog.name);
        this.closeDialog();
      } catch (error) {
        this.dialogError(errorText(error));
      }
      await this.reloadRecovered();
      return;
    }
    if (dialog.kind === "discard") {
      if (await this.documents.discardDraft()) this.closeDialog();
      return;
    }
    if (dialog.kind === "reload") {
      if (await this.documents.reload()) {
        // The notice that opened the dialog is gone with the conflict: the caret goes back to the note.
        if (this.state.readerOpen) this.requestFocus("reader");
        this.closeDialog();
      } else this.dialogError(this.documents.getSnapshot().error);
      return;
    }
    const name = dialog.name.trim();
    if (name === "") {
      this.dialogError("Give your note a name.");
      return;
    }
    if (await this.documents.create(withNoteExtension(name), dialog.kind === "copy")) {
      this.patch({ dialog: null, query: "" });
      this.showInReader(null);
      this.requestFocus("reader-end");
      this.refreshFile();
    } else {
      this.dialogError(this.documents.createError || this.documents.getSnapshot().error || "Resolve your unsaved note first.");
    }
  }
}

function isFolder(payload: unknown): payload is Folder {
  const folder = payload as Partial<Folder> | null;
  return typeof folder?.path === "string" && typeof folder.name === "string";
}

// The note's own path first, then "(recovered)" names beside it.
function restoreNames(path: string): string[] {
  const stem = withoutNoteEnding(path);
  return [path, `${stem} (recovered).md`, ...[2, 3, 4, 5].map((n) => `${stem} (recovered ${n}).md`)];
}
