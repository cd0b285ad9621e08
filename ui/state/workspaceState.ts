import type { SortOrder } from "./documentOrder";
import type { Dialog, Page } from "./pages";
import type { Preferences } from "./preferences";
import type { Asset, Entry, Folder, RecoveredDraft } from "./records";

/** A PDF or image shown in the reader, with the folder it belongs to. */
export interface AssetTarget {
  readonly folder: string;
  readonly path: string;
}

export interface ListingState {
  /** The folder these lists describe; null before the first listing of the active folder. */
  readonly folder: string | null;
  /** The whole folder: counts, tree, folder options, Home page. */
  readonly allEntries: readonly Entry[];
  /** The files matching `listedQuery`. */
  readonly listedEntries: readonly Entry[];
  /** The search text `listedEntries` answers. */
  readonly listedQuery: string;
  readonly warnings: readonly string[];
  readonly error: string;
  readonly loading: boolean;
  /**
   * Every folder below the notes folder, empty ones included (a listing names
   * files only), as the backend last listed them, with this app's own changes
   * taken in since.
   */
  readonly folders: readonly string[];
}

export interface AssetState {
  readonly asset: Asset | null;
  readonly loading: boolean;
  readonly error: string;
}

/** The lists that are one Tab stop each, with arrow keys moving inside them. */
export type RovingList = "folders" | "files";

/**
 * Where the keyboard focus goes once the view has caught up with an action:
 * the open document's editor or viewer ("reader-end": with the caret after
 * the text, for a new note), or the file list.
 */
export type FocusTarget = "reader" | "reader-end" | "files";

export interface DialogState {
  readonly kind: Dialog;
  readonly name: string;
  readonly error: string;
}

/** The window's view state: everything but the open note, which `DocumentStore` holds. */
export interface WorkspaceState {
  /** The restored folder (or its absence) is not known yet. */
  readonly starting: boolean;
  readonly page: Page;
  /** The registered folders; null until first fetched. */
  readonly folders: readonly Folder[] | null;
  /** The active folder the rest of this state belongs to. */
  readonly folderPath: string | null;
  readonly selectedFolder: string | null;
  readonly recentOnly: boolean;
  readonly sort: SortOrder;
  /** The order of a search's results: relevance when a search starts, until the person picks another. */
  readonly searchSort: SortOrder;
  readonly query: string;
  readonly listing: ListingState;
  readonly readerOpen: boolean;
  readonly readerFocused: boolean;
  readonly sidebarVisible: boolean;
  readonly assetTarget: AssetTarget | null;
  readonly asset: AssetState;
  readonly preferences: Preferences;
  readonly dialog: DialogState | null;
  /** Bumped by every refresh; the reader re-reads the shown file on it. */
  readonly refreshCount: number;
  /** Drafts kept when the app had to quit without saving them. */
  readonly recovered: readonly RecoveredDraft[];
  /** Closing the window was refused (a failed save or a conflict): the notice offers to keep the draft and quit. */
  readonly closeRefused: boolean;
  /** The item of each list that had the focus last ("" is "All folders"); it takes Tab next time. */
  readonly lastFocused: Readonly<Record<RovingList, string | null>>;
  /** A focus move asked for and not yet carried out by the view. */
  readonly focusRequest: FocusTarget | null;
}

export const NO_FOCUS: WorkspaceState["lastFocused"] = Object.freeze({ folders: null, files: null });

export const NO_LISTING: ListingState = Object.freeze({
  folder: null,
  allEntries: [],
  listedEntries: [],
  listedQuery: "",
  warnings: [],
  error: "",
  loading: false,
  folders: [],
});

export const NO_ASSET: AssetState = Object.freeze({ asset: null, loading: false, error: "" });

export function initialWorkspaceState(preferences: Preferences): WorkspaceState {
  return {
    starting: true,
    page: "home",
    folders: null,
    folderPath: null,
    selectedFolder: null,
    recentOnly: false,
    sort: "recent",
    searchSort: "relevance",
    query: "",
    listing: NO_LISTING,
    readerOpen: false,
    readerFocused: false,
    sidebarVisible: true,
    assetTarget: null,
    asset: NO_ASSET,
    preferences,
    dialog: null,
    refreshCount: 0,
    recovered: [],
    closeRefused: false,
    lastFocused: NO_FOCUS,
    focusRequest: null,
  };
}

/** What a change of the active folder resets; the page and the window's toggles stay. */
export function folderReset(folderPath: string | null): Partial<WorkspaceState> {
  return {
    folderPath,
    query: "",
    selectedFolder: null,
    recentOnly: false,
    sort: "recent",
    readerOpen: false,
    assetTarget: null,
    asset: NO_ASSET,
    readerFocused: false,
    listing: NO_LISTING,
    lastFocused: NO_FOCUS,
  };
}

/** The same listing, entry by entry: a refresh that found nothing new keeps the old list. */
export function sameEntries(a: readonly Entry[], b: readonly Entry[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i];
    const y = b[i];
    if (x.path !== y.path || x.modified !== y.modified || x.name !== y.name || x.snippet !== y.snippet || x.matches !== y.matches) {
      return false;
    }
  }
  return true;
}

export function sameStrings(a: readonly string[], b: readonly string[]): boolean {
  return a === b || (a.length === b.length && a.every((value, index) => value === b[index]));
}
