import type { SortOrder } from "../files/documentOrder";
import type { Dialog, Page } from "../pages";
import { documentKind } from "./documentKind";
import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import { copyName, withNoteExtension } from "./noteNames";
import type { NotesApi } from "./notesApi";
import { previewShortcut, writePreferences, type EditorMode, type PreferenceStorage, type Preferences } from "./preferences";
import type { Folder } from "./records";
import { Store } from "./store";
import {
  folderReset,
  initialWorkspaceState,
  NO_ASSET,
  sameEntries,
  sameStrings,
  type AssetTarget,
  type WorkspaceState,
} from "./workspaceState";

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

  constructor(
    private readonly api: NotesApi,
    readonly documents: DocumentStore,
    private readonly storage: PreferenceStorage | null,
    preferences: Preferences,
  ) {
    super(initialWorkspaceState(preferences));
    writePreferences(storage, preferences);
  }

  /** Follows the document store's active folder; returns the way to stop. */
  attach(): () => void {
    const follow = () => this.followFolder(this.documents.getSnapshot().folder);
    // Listing afresh: a listing stopped by an earlier detach must not leave the list loading.
    this.shownFolder = undefined;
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
      if (insideShell) await this.reloadFolders();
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
    if (path !== this.state.folderPath) this.patch(folderReset(path));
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
    const send = async () => {
      try {
        const [found, whole] = await Promise.all([
          this.api.list(folder.path, query),
          query !== "" ? this.api.list(folder.path, "") : null,
        ]);
        if (!current()) return;
        const before = this.state.listing;
        const all = (whole ?? found).entries;
        this.patch({
          listing: {
            ...before,
            folder: folder.path,
            allEntries: sameEntries(before.allEntries, all) ? before.allEntries : all,
            listedEntries: sameEntries(before.listedEntries, found.entries) ? before.listedEntries : found.entries,
            listedQuery: query,
            warnings: sameStrings(before.warnings, found.warnings) ? before.warnings : found.warnings,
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
      this.patch({ page, readerFocused: page === "notes" ? false : this.state.readerFocused, query: "" });
      if (hadQuery) this.requestListing();
    });
  }

  async openPath(path: string): Promise<void> {
    if (documentKind(path) === "markdown") {
      if (await this.documents.open(path)) this.showInReader(null);
      return;
    }
    const folder = this.documents.getSnapshot().folder;
    if (folder && (await this.documents.closeDocument())) this.showInReader({ folder: folder.path, path });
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

  async forgetFolder(path: string): Promise<void> {
    if (await this.documents.forgetWorkspace(path)) await this.reloadFolders();
  }

  // ---- The Files page's filters.

  search(query: string): void {
    this.patch({ query, selectedFolder: null, recentOnly: false, readerFocused: false });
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

  setSort(sort: SortOrder): void {
    this.patch({ sort });
  }

  toggleSidebar(): void {
    this.patch({ sidebarVisible: !this.state.sidebarVisible });
  }

  toggleReaderFocus(): void {
    this.patch({ readerFocused: !this.state.readerFocused });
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

  // ---- Dialogs.

  openDialog(kind: Dialog, name?: string): void {
    const proposed =
      name ??
      (kind === "copy"
        ? copyName(this.documents.getSnapshot().note?.path ?? null)
        : kind === "new" && this.state.selectedFolder !== null
          ? `${this.state.selectedFolder}/`
          : "");
    this.patch({ dialog: { kind, name: proposed, error: "" } });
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
    if (dialog.kind === "reload") {
      if (await this.documents.reload()) this.closeDialog();
      else this.dialogError(this.documents.getSnapshot().error);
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
      this.refreshFile();
    } else {
      this.dialogError(this.documents.getSnapshot().error || "Resolve your unsaved note first.");
    }
  }
}
