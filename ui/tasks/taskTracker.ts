import type { ShellBridge } from "../state/bridge";
import type { DocumentState, DocumentStore } from "../state/documentStore";
import { errorText } from "../state/errorText";
import type { NotesApi, TaskMark } from "../state/notesApi";
import type { UndoNotice } from "../state/undoNotice";
import type { Listing, Note } from "../state/records";
import { Store } from "../state/store";
import type { FileChange } from "../state/listingChanges";
import { editOf } from "./taskListEdit";
import { EMPTY_SCAN, type ScanResult } from "./taskRecord";
import { TaskScanner } from "./taskScanner";

export const SCAN_DELAY_MS = 180;

export interface TaskTrackerState {
  /** The active folder the list belongs to. */
  readonly folder: string | null;
  readonly result: ScanResult;
  /** A scan loop runs. */
  readonly loading: boolean;
  /** The first scan of this folder has ended: until then the counts are not known. */
  readonly counted: boolean;
  /** The last scan's failure, or the change subscription's. */
  readonly error: string;
  /** A task checkbox change is being written. */
  readonly toggling: boolean;
  /** The last failed toggle's message. */
  readonly toggleError: string;
}

const INITIAL_STATE: TaskTrackerState = {
  folder: null,
  result: EMPTY_SCAN,
  loading: false,
  counted: false,
  error: "",
  toggling: false,
  toggleError: "",
};

interface Request {
  force: boolean;
  readonly paths: Set<string>;
  /** The folder's whole listing, handed over for this scan; null: the scan lists the folder. */
  listing: Listing | null;
}

/**
 * Where a folder's first scan finds the folder's files: by listing it itself,
 * or in the listing the Files page takes in anyway (see `listed`), which
 * spares the page a second copy of a large folder's entries and lets the
 * first list be drawn before the notes are read.
 */
export type FirstListing = "own" | "handed";

// The same items in the same order: a rescan that found nothing new keeps the old list.
function sameItems<T>(a: readonly T[], b: readonly T[]): boolean {
  return a === b || (a.length === b.length && a.every((item, index) => item === b[index]));
}

function keepUnchanged(before: ScanResult, after: ScanResult): ScanResult {
  // A list one note's edit made from this one differs from it: no need to compare them.
  const edited = editOf(after.tasks)?.before === before.tasks;
  const tasks = !edited && sameItems(before.tasks, after.tasks) ? before.tasks : after.tasks;
  const warnings = sameItems(before.warnings, after.warnings) ? before.warnings : after.warnings;
  if (tasks === before.tasks && warnings === before.warnings && after.files === before.files) return before;
  return { tasks, warnings, files: after.files };
}

/**
 * The task list of the active folder, kept current: requests for a rescan
 * are merged and served 180 ms after the last one, one scan at a time. A new
 * folder starts over with an empty list. Also runs the window's task toggle.
 */
export class TaskTracker extends Store<TaskTrackerState> {
  private scanner: TaskScanner;
  private pending: Request | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private running = false;
  private abort: AbortController | null = null;
  /** Bumped when the folder changes or the tracker stops: late results are dropped. */
  private generation = 0;
  private attached = false;
  private followed: { folder: string | null; note: string | null; revision: string | null } | null = null;
  /** The folder whose listing the first scan waits for, and whether the watcher told of a change meanwhile. */
  private awaiting: { folder: string; changed: boolean } | null = null;

  constructor(
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
    private readonly delay = SCAN_DELAY_MS,
    private readonly undo: UndoNotice | null = null,
    private readonly firstListing: FirstListing = "own",
  ) {
    super(INITIAL_STATE);
    this.scanner = new TaskScanner(api);
  }

  /** Starts following the document store's folder and open note (see `followDocuments`); returns the way to stop. */
  attach(): () => void {
    this.attached = true;
    this.followed = null;
    return () => {
      this.attached = false;
      this.abandon();
    };
  }

  /**
   * Window focus and the watcher's "todo-changed" events; inside the window
   * shell only. Returns the way to stop listening.
   */
  listen(bridge: ShellBridge): () => void {
    let listening = true;
    let remove: (() => void) | null = null;
    const onFocus = () => this.refresh(true);
    window.addEventListener("focus", onFocus);
    bridge.listen("todo-changed", (payload) => this.todoChanged(payload)).then(
      (stop) => (listening ? (remove = stop) : stop()),
      (error: unknown) => {
        if (listening) this.patch({ error: `File watcher: ${errorText(error)}` });
      },
    );
    return () => {
      listening = false;
      window.removeEventListener("focus", onFocus);
      remove?.();
    };
  }

  /** Asks for a rescan: forced re-reads every note; paths are absolute. */
  refresh(force = true, changedPaths: readonly string[] = []): void {
    if (!this.attached || this.state.folder === null) return;
    const pending = (this.pending ??= { force: false, paths: new Set(), listing: null });
    pending.force ||= force;
    for (const path of changedPaths) pending.paths.add(path);
    // A listing handed over may not hold what this request follows.
    pending.listing = null;
    // The first scan reads every note: it is started by the folder's listing.
    if (this.awaiting !== null) return;
    this.schedule();
  }

  /**
   * The Files page's whole listing of the active folder (null: it failed):
   * the folder's first scan starts from it, unless a change was heard since
   * the folder became active, which the listing may not hold.
   */
  listed(folder: string, listing: Listing | null): void {
    if (this.awaiting?.folder !== folder || this.state.folder !== folder) return;
    const { changed } = this.awaiting;
    this.awaiting = null;
    const pending = (this.pending ??= { force: true, paths: new Set(), listing: null });
    pending.force = true;
    pending.listing = changed ? null : listing;
    this.schedule();
  }

  private schedule(): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = undefined;
      // A running loop takes the request when its scan ends.
      if (!this.running) void this.run();
    }, this.delay);
  }

  /** The Todos page's Refresh: the last toggle's message goes, and everything is read again. */
  refreshTodos(): void {
    this.patch({ toggleError: "" });
    this.refresh();
  }

  /**
   * Ticks or unticks one task as a document-store transition, so the open
   * note's draft is saved first. One command reads, checks and writes; its
   * answer updates the open note and the list. A refused tick rescans the
   * task's note, so the list shows what is there now.
   */
  async toggle(task: TaskMark & { readonly text?: string }): Promise<void> {
    const folder = this.documents.getSnapshot().folder;
    if (!folder || this.state.toggling) return;
    this.patch({ toggling: true, toggleError: "" });
    let settled = false;
    const settle = (note: Note | null) => {
      if (settled) return;
      settled = true;
      this.patch({ toggling: false });
      if (note === null || !this.tookOpenNote(folder.path, note)) this.refresh(false, [`${folder.path}/${task.path}`]);
      // A ticked task leaves the Open list at once: it can be unticked from the
      // notice for a few seconds, through this same checked path.
      if (note !== null && !task.checked && task.text !== undefined) {
        const { path, offset } = task;
        const revision = note.revision;
        this.undo?.offer(`Completed: ${task.text}`, () => this.toggle({ path, offset, checked: true, revision }));
      }
    };
    try {
      await this.documents.close(async () => {
        let written: Note | null = null;
        try {
          written = await this.api.toggleTask(folder.path, task);
          this.documents.written(written);
        } catch (error) {
          this.patch({ toggleError: errorText(error) });
        }
        // In the same turn as the answer, so that the frame after it draws the tick.
        settle(written);
      });
    } finally {
      // Refused, as another operation ran: the note's tasks are read again.
      settle(null);
    }
  }

  /**
   * This app renamed, moved or deleted files: the list follows from the
   * command's answer, without a scan; only when a scan runs or none was made
   * yet is the folder scanned again.
   */
  takeFileChange(change: FileChange): void {
    const folder = this.state.folder;
    if (folder === null) return;
    const result = this.running || this.pending ? null : this.scanner.takeFileChange(folder, change);
    if (result === null) this.refresh(true);
    else this.patch({ result: this.take(result) });
  }

  /** A file put back from the trash: a note is read alone; a folder (or anything else) rescans. */
  restored(path: string, note: boolean): void {
    const folder = this.state.folder;
    if (folder === null) return;
    const adopted = note && !this.running && !this.pending && this.scanner.adopt(folder, path);
    this.refresh(!adopted, adopted ? [`${folder}/${path}`] : []);
  }

  private todoChanged(payload: unknown): void {
    if (typeof payload !== "object" || payload === null) return;
    const { folder, paths } = payload as { folder?: unknown; paths?: unknown };
    if (folder !== this.state.folder || !Array.isArray(paths)) return;
    const changed = paths.filter((path): path is string => typeof path === "string");
    if (this.awaiting !== null) this.awaiting.changed = true;
    this.refresh(changed.length === 0, changed);
  }

  followDocuments({ folder, note }: DocumentState): void {
    const path = folder?.path ?? null;
    const previous = this.followed;
    this.followed = { folder: path, note: note?.path ?? null, revision: note?.revision ?? null };
    if (previous === null || previous.folder !== path) {
      this.startOver(path);
      return;
    }
    // Opening a note, and each save, rescans that note.
    if (path !== null && note && (note.path !== previous.note || note.revision !== previous.revision)) {
      if (!this.tookOpenNote(path, note)) this.refresh(false, [`${path}/${note.path}`]);
    }
  }

  /**
   * A new answer, keeping the lists held where it lists the same. The
   * scanner then answers from the kept list, so that a one-note edit after it
   * is recorded against the list the views hold, which they patch.
   */
  private take(result: ScanResult): ScanResult {
    const kept = keepUnchanged(this.state.result, result);
    if (kept.tasks !== result.tasks) this.scanner.holdsAnswer(kept.tasks);
    return kept;
  }

  // The store's copy of the note it has just read or written stands for
  // reading it again, unless a scan runs or waits (it will read the note).
  private tookOpenNote(folder: string, note: Note): boolean {
    if (this.running || this.pending) return false;
    const result = this.scanner.fromOpenNote(folder, note);
    if (result === null) return false;
    if (result !== "unchanged") this.patch({ result: this.take(result) });
    return true;
  }

  // Pending and running scans are dropped; the next scan starts from nothing.
  private abandon(): void {
    this.generation++;
    this.abort?.abort();
    this.abort = null;
    clearTimeout(this.timer);
    this.timer = undefined;
    this.pending = null;
    this.awaiting = null;
    this.running = false;
  }

  private startOver(folder: string | null): void {
    this.abandon();
    this.scanner = new TaskScanner(this.api);
    this.patch({ folder, result: EMPTY_SCAN, loading: false, counted: false, error: "", toggleError: "" });
    if (folder === null) return;
    if (this.firstListing === "handed") this.awaiting = { folder, changed: false };
    this.refresh(true);
  }

  private async run(): Promise<void> {
    const generation = this.generation;
    const current = () => generation === this.generation;
    const folder = this.state.folder;
    if (folder === null || this.pending === null) return;
    this.running = true;
    this.patch({ loading: true });
    try {
      while (this.pending && current()) {
        const { force, paths, listing } = this.pending;
        this.pending = null;
        clearTimeout(this.timer);
        this.timer = undefined;
        const abort = (this.abort = new AbortController());
        try {
          const result = await this.scanner.scan(folder, force, [...paths], abort.signal, listing);
          if (current()) this.patch({ result: this.take(result), error: "" });
        } catch (error) {
          if (current()) this.patch({ error: errorText(error) });
        }
      }
    } finally {
      if (current()) {
        this.running = false;
        this.abort = null;
        this.patch({ loading: false, counted: true });
      }
    }
  }
}
