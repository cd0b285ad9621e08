import type { ShellBridge } from "./bridge";
import { commandFailure } from "./failure";
import type {
  Asset,
  FileCount,
  Folder,
  Listing,
  Moved,
  Note,
  NoteRead,
  RecoveredDraft,
  Restored,
  SeenAs,
  Trashed,
  UnchangedListing,
} from "./records";

type NoArgs = Record<string, never>;

// The backend's commands: argument keys and result types, declared once.
export interface CommandTable {
  restore_workspace: { args: NoArgs; result: Folder | null };
  choose_workspace: { args: NoArgs; result: Folder | null };
  list_workspaces: { args: NoArgs; result: Folder[] };
  switch_workspace: { args: { path: string }; result: Folder };
  forget_workspace: { args: { path: string }; result: Folder[] };
  list_notes: { args: { folder: string; query: string; since?: string }; result: Listing | UnchangedListing };
  read_note: { args: { folder: string; path: string }; result: Note };
  read_notes: { args: { folder: string; paths: string[] }; result: NoteRead[] };
  read_asset: { args: { folder: string; path: string }; result: Asset };
  save_note: { args: { folder: string; path: string; content: string; revision: string }; result: Note };
  create_note: { args: { folder: string; path: string; content: string }; result: Note };
  toggle_task: {
    args: { folder: string; path: string; offset: number; checked: boolean; revision: string };
    result: Note;
  };
  move_file: { args: { folder: string; path: string; to: string; revision?: string }; result: Moved };
  move_folder: { args: { folder: string; path: string; to: string }; result: Moved };
  create_folder: { args: { folder: string; path: string }; result: { path: string } };
  count_files: { args: { folder: string; path: string }; result: FileCount };
  list_folders: { args: { folder: string }; result: { folders: string[] } };
  delete_file: { args: { folder: string; path: string } & SeenAs; result: Trashed };
  /** A file under the check of `SeenAs`, or a folder under the check of its file count. */
  delete_for_good: { args: { folder: string; path: string } & (SeenAs | { files: number }); result: { path: string } };
  delete_folder: { args: { folder: string; path: string; files?: number }; result: Trashed };
  restore_deleted: { args: { folder: string; path: string; trash: string }; result: Restored };
  keep_draft: { args: { folder: string; path: string; content: string }; result: string };
  recovered_drafts: { args: NoArgs; result: RecoveredDraft[] };
  forget_recovered: { args: { id: string }; result: null };
  open_in_browser: { args: { url: string }; result: null };
}

export type CommandName = keyof CommandTable;

export type Invoke = <C extends CommandName>(
  command: C,
  args: CommandTable[C]["args"],
) => Promise<CommandTable[C]["result"]>;

/** The interface's only way to reach the backend. */
export interface NotesApi {
  restore(): Promise<Folder | null>;
  choose(): Promise<Folder | null>;
  workspaces(): Promise<Folder[]>;
  switchWorkspace(path: string): Promise<Folder>;
  forgetWorkspace(path: string): Promise<void>;
  list(folder: string, query: string): Promise<Listing>;
  /**
   * A relist: when the result is the listing named by `since` (its
   * generation), the backend answers that it is unchanged instead of sending
   * the entries again.
   */
  relist(folder: string, query: string, since: string | null): Promise<Listing | UnchangedListing>;
  read(folder: string, path: string): Promise<Note>;
  /** Several notes in one call: one answer per path, in order, each as read_note would give it. */
  readMany(folder: string, paths: readonly string[]): Promise<NoteRead[]>;
  readAsset(folder: string, path: string): Promise<Asset>;
  /** Sends the whole record, so the backend checks the revision the draft came from. */
  save(folder: string, note: Note): Promise<Note>;
  create(folder: string, path: string, content: string): Promise<Note>;
  /**
   * Ticks an open task or unticks a done one in one command: the backend
   * reads the note, checks it is still at the task's revision with the box
   * at its offset, and writes that one character. Answers the note as written.
   */
  toggleTask(folder: string, task: TaskMark): Promise<Note>;
  /**
   * Renames or moves a note, PDF or image; never over an existing name. With
   * `revision` (the open note's), refused as a conflict when the file changed.
   */
  moveFile(folder: string, path: string, to: string, revision?: string): Promise<Moved>;
  /** Renames or moves a folder with everything in it. */
  moveFolder(folder: string, path: string, to: string): Promise<Moved>;
  createFolder(folder: string, path: string): Promise<void>;
  /** How many notes, PDFs and images lie in the folder and below it. */
  countFiles(folder: string, path: string): Promise<number>;
  /** Every folder below the notes folder, empty ones included, in walk order. */
  listFolders(folder: string): Promise<string[]>;
  /** To the desktop's trash; refused when the file no longer is what the person saw, `no_trash` where there is none. */
  deleteFile(folder: string, path: string, seen: SeenAs): Promise<Trashed>;
  /** For good, only after a second confirmation where there is no trash. */
  deleteForGood(folder: string, path: string, seen: SeenAs): Promise<void>;
  /** A folder to the trash; refused when it no longer holds `files` files. */
  deleteFolder(folder: string, path: string, files: number): Promise<Trashed>;
  /** A folder with everything in it, for good, under the same check; only after a second confirmation. */
  deleteFolderForGood(folder: string, path: string, files: number): Promise<void>;
  /** Puts a deleted file or folder back where it was. */
  restoreDeleted(folder: string, path: string, trash: string): Promise<Restored>;
  /** Keeps a draft that cannot be saved where it belongs; answers where it was written. */
  keepDraft(folder: string, path: string, content: string): Promise<string>;
  recoveredDrafts(): Promise<RecoveredDraft[]>;
  forgetRecovered(id: string): Promise<void>;
  /** Hands a web address to the desktop's browser; only ever on the person's explicit choice. */
  openInBrowser(url: string): Promise<void>;
}

/** What a tick names: the note, where its box is, what it showed, and the note's revision then. */
export interface TaskMark {
  readonly path: string;
  readonly offset: number;
  readonly checked: boolean;
  readonly revision: string;
}

export const OUTSIDE_SHELL_MESSAGE = "Fernleaf's window is needed to reach your notes.";

function invokeThrough(bridge: ShellBridge | undefined): Invoke {
  return (command, args) =>
    bridge
      ? (bridge.invoke(command, args) as Promise<never>)
      : Promise.reject(commandFailure("no_shell", OUTSIDE_SHELL_MESSAGE));
}

export function createNotesApi(bridge: ShellBridge | undefined): NotesApi {
  const invoke = invokeThrough(bridge);
  const insideShell = bridge !== undefined;
  return {
    // In a plain browser these two answer "nothing yet", so the interface
    // starts empty instead of with an error.
    restore: () => (insideShell ? invoke("restore_workspace", {}) : Promise.resolve(null)),
    workspaces: () => (insideShell ? invoke("list_workspaces", {}) : Promise.resolve([])),
    choose: () => invoke("choose_workspace", {}),
    switchWorkspace: (path) => invoke("switch_workspace", { path }),
    forgetWorkspace: async (path) => {
      await invoke("forget_workspace", { path });
    },
    list: (folder, query) => invoke("list_notes", { folder, query }) as Promise<Listing>,
    relist: (folder, query, since) => invoke("list_notes", since === null ? { folder, query } : { folder, query, since }),
    read: (folder, path) => invoke("read_note", { folder, path }),
    readMany: (folder, paths) => invoke("read_notes", { folder, paths: [...paths] }),
    readAsset: (folder, path) => invoke("read_asset", { folder, path }),
    save: (folder, note) =>
      invoke("save_note", { folder, path: note.path, content: note.content, revision: note.revision }),
    create: (folder, path, content) => invoke("create_note", { folder, path, content }),
    toggleTask: (folder, { path, offset, checked, revision }) =>
      invoke("toggle_task", { folder, path, offset, checked, revision }),
    moveFile: (folder, path, to, revision) =>
      invoke("move_file", revision === undefined ? { folder, path, to } : { folder, path, to, revision }),
    moveFolder: (folder, path, to) => invoke("move_folder", { folder, path, to }),
    createFolder: async (folder, path) => {
      await invoke("create_folder", { folder, path });
    },
    countFiles: async (folder, path) => (await invoke("count_files", { folder, path })).files,
    listFolders: async (folder) => (await invoke("list_folders", { folder })).folders,
    deleteFile: (folder, path, seen) => invoke("delete_file", { folder, path, ...seen }),
    deleteForGood: async (folder, path, seen) => {
      await invoke("delete_for_good", { folder, path, ...seen });
    },
    deleteFolder: (folder, path, files) => invoke("delete_folder", { folder, path, files }),
    deleteFolderForGood: async (folder, path, files) => {
      await invoke("delete_for_good", { folder, path, files });
    },
    restoreDeleted: (folder, path, trash) => invoke("restore_deleted", { folder, path, trash }),
    keepDraft: (folder, path, content) => invoke("keep_draft", { folder, path, content }),
    recoveredDrafts: () => (insideShell ? invoke("recovered_drafts", {}) : Promise.resolve([])),
    forgetRecovered: async (id) => {
      await invoke("forget_recovered", { id });
    },
    openInBrowser: async (url) => {
      await invoke("open_in_browser", { url });
    },
  };
}
