import { errorText } from "../state/errorText";
import { failureCode } from "../state/failure";
import type { NotesApi } from "../state/notesApi";
import type { Listing, Note, NoteRead } from "../state/records";
import { isNotePath } from "../notes/noteNames";
import { copiedTogether } from "./copiedTogether";
import { extractTasks } from "./extractTasks";
import type { ScanResult, TaskRecord } from "./taskRecord";
import { recordEdit } from "./taskListEdit";
import type { FileChange } from "../state/listingChanges";

/** At most this many notes per read_notes call. */
export const READ_BATCH = 500;
/** Work on the page's one thread in slices of about this long, then let it draw and take input. */
const SLICE_MS = 8;

const NO_TASKS: readonly TaskRecord[] = Object.freeze([]);

interface CachedNote {
  readonly modified: number;
  readonly revision: string;
  readonly tasks: readonly TaskRecord[];
}

// "/"-separated, without trailing slashes, so paths compare as text.
function comparablePath(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "");
}

/**
 * Whether a note (by its path relative to the folder) is touched: named by a
 * changed path, or lying below a changed directory. Changed paths are
 * absolute; they are made relative once here, so that the test per note is
 * a lookup of the note's path and of its few folders.
 */
function touchedBy(folder: string, changedPaths: readonly string[]): (relative: string) => boolean {
  const base = comparablePath(folder);
  const named = new Set<string>();
  for (const changed of changedPaths.map(comparablePath)) {
    // The folder itself, or a directory above it: every note is touched.
    if (changed === base || base.startsWith(`${changed}/`)) return () => true;
    if (changed.startsWith(`${base}/`)) named.add(changed.slice(base.length + 1));
  }
  if (named.size === 0) return () => false;
  return (relative) => {
    if (named.has(relative)) return true;
    for (let slash = relative.indexOf("/"); slash >= 0; slash = relative.indexOf("/", slash + 1)) {
      if (named.has(relative.slice(0, slash))) return true;
    }
    return false;
  };
}

function abortError(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The scan was aborted.", "AbortError");
}

// Long loops hand the page's one thread back every few milliseconds, so that
// it can draw and take input during a scan of a large folder.
function timeSlices() {
  let start = performance.now();
  return {
    due: () => performance.now() - start > SLICE_MS,
    /** After waiting for the backend, the thread was free: a new slice begins. */
    restart: () => {
      start = performance.now();
    },
    async pause(): Promise<void> {
      await new Promise<void>((resume) => setTimeout(resume, 0));
      start = performance.now();
    },
  };
}

/** Strings copied at once: in a folder of 38,000 notes, all of a scan's took a few tens of milliseconds. */
const COPY_PIECE = 4000;

// The strings copied together, a piece at a time between which the page's thread is handed back.
async function copiedInPieces(strings: readonly string[], slices: ReturnType<typeof timeSlices>): Promise<string[]> {
  const copies: string[] = [];
  for (let start = 0; start < strings.length; start += COPY_PIECE) {
    if (slices.due()) await slices.pause();
    for (const copy of copiedTogether(strings.slice(start, start + COPY_PIECE))) copies.push(copy);
  }
  return copies;
}

/** What a scan saw of the folder, for a rescan that only reads the notes a change names. */
interface LastScan {
  readonly folder: string;
  /** The listed notes' paths, in listing order (not the entries: their snippets would stay in memory for nothing). */
  readonly paths: readonly string[];
  readonly listingWarnings: readonly string[];
  /** Paths of notes that could not be read, with their warnings. */
  readonly unreadable: ReadonlyMap<string, string>;
  /**
   * Listed notes whose paths, in lower case, are another's: their order
   * among themselves is the walk's, which a rewrite may change.
   */
  readonly sameInLowerCase: ReadonlySet<string>;
}

function sameInLowerCase(paths: readonly string[]): Set<string> {
  const found = new Set<string>();
  for (let i = 1; i < paths.length; i++) {
    if (paths[i].toLowerCase() === paths[i - 1].toLowerCase()) found.add(paths[i]).add(paths[i - 1]);
  }
  return found;
}

/**
 * Collects the tasks of every note of a folder. Notes whose modified time is
 * unchanged since the last scan, and that no change names, are not read again.
 * When a change names only notes that were listed last time (a note saved),
 * those are read again and the folder is not listed: the listing would be the
 * same but for their modified times.
 */
export class TaskScanner {
  private cache = new Map<string, CachedNote>();
  private last: LastScan | null = null;
  /** The result last answered, while it is what `resultOf(last)` would give. */
  private answered: ScanResult | null = null;

  constructor(
    private readonly api: NotesApi,
    private readonly batch = READ_BATCH,
  ) {}

  /** `listing`: the folder's whole listing when the caller holds a current one; otherwise the scan lists it. */
  async scan(
    folder: string,
    force = false,
    changedPaths: readonly string[] = [],
    signal?: AbortSignal,
    listing: Listing | null = null,
  ): Promise<ScanResult> {
    const checkAbort = () => {
      if (signal?.aborted) throw abortError(signal);
    };
    if (!force) {
      const quick = await this.rescanNamed(folder, changedPaths, checkAbort);
      if (quick) return quick;
    }
    this.last = null;
    this.answered = null;
    listing ??= await this.api.list(folder, "");
    checkAbort();
    const slices = timeSlices();
    const warnings = [...listing.warnings];
    // A sync tool's conflict copy repeats its original's tasks: they are seen by opening the copy, not counted twice.
    const notes = listing.entries.filter((entry) => entry.kind === "markdown" && entry.conflict_of === undefined);
    const touched = touchedBy(folder, changedPaths);

    // Per note in listing order: its tasks, or undefined while it is still to be read.
    const found: Array<readonly TaskRecord[] | undefined> = new Array(notes.length);
    const remembered = new Map<string, CachedNote>();
    const unreadable = new Map<string, string>();
    const toRead: number[] = [];
    // Notes whose tasks this scan extracted, by index.
    const extracted: number[] = [];
    for (let index = 0; index < notes.length; index++) {
      if (slices.due()) {
        await slices.pause();
        checkAbort();
      }
      const { path, modified } = notes[index];
      const cached = force ? undefined : this.cache.get(path);
      if (cached && cached.modified === modified && !touched(path)) {
        found[index] = cached.tasks;
        remembered.set(path, cached);
      } else {
        toRead.push(index);
      }
    }

    // Two calls are kept in flight, so that the backend reads the next batch
    // while the page parses this one; it still reads one call after the other.
    const readBatch = (start: number) => {
      const paths = toRead.slice(start, start + this.batch).map((index) => notes[index].path);
      return this.api.readMany(folder, paths).then(
        (answers) => answers,
        // A refused call (folder no longer active, say) fails each of its notes.
        (error: unknown): NoteRead[] => paths.map(() => ({ error: errorText(error), code: failureCode(error) ?? "io" })),
      );
    };
    const inFlight: Array<Promise<NoteRead[]>> = [];
    let requested = 0;
    const requestNext = () => {
      if (requested < toRead.length) {
        inFlight.push(readBatch(requested));
        requested += this.batch;
      }
    };
    requestNext();
    requestNext();
    for (let start = 0; start < toRead.length; start += this.batch) {
      checkAbort();
      const answers = await inFlight.shift()!;
      slices.restart();
      checkAbort();
      requestNext();
      for (let i = 0; i < answers.length; i++) {
        if (slices.due()) await slices.pause();
        checkAbort();
        const index = toRead[start + i];
        const entry = notes[index];
        const answer = answers[i];
        if ("note" in answer) {
          const { revision } = answer.note;
          const cached = this.cache.get(entry.path);
          if (cached?.revision === revision) {
            // The same bytes hold the same tasks: the list keeps its records,
            // and the cache its entry, whose strings lie together, not among
            // this reading's garbage.
            found[index] = cached.tasks;
            remembered.set(entry.path, cached.modified === entry.modified ? cached : { ...cached, modified: entry.modified });
          } else {
            const fresh = extractTasks(answer.note);
            const tasks = fresh.length === 0 ? NO_TASKS : fresh;
            extracted.push(index);
            found[index] = tasks;
            remembered.set(entry.path, { modified: entry.modified, revision, tasks });
          }
        } else {
          const warning = `${entry.path}: ${answer.error}`;
          warnings.push(warning);
          unreadable.set(entry.path, warning);
          found[index] = NO_TASKS;
        }
      }
    }

    // The records made while reading lie scattered among the parser's
    // garbage, and the script engine never moves an object or a string: each
    // block of its heap that holds one stays in memory. Copied together once
    // the reading is done, records and their strings (texts, revisions) fill
    // few blocks and the others are freed (about 15 MB of the page's memory
    // in a folder of 38,000 notes with tasks).
    if (extracted.length >= this.batch) {
      const kept = extracted.map((index) => remembered.get(notes[index].path)!);
      const revisions = await copiedInPieces(kept.map((note) => note.revision), slices);
      const texts = await copiedInPieces(kept.flatMap((note) => note.tasks.map((task) => task.text)), slices);
      let text = 0;
      for (let i = 0; i < extracted.length; i++) {
        if (slices.due()) await slices.pause();
        const index = extracted[i];
        // The listing's path string is kept anyway, as the cache's key; the read's copy need not be.
        const { path } = notes[index];
        const revision = revisions[i];
        // Made with nothing else between them, not even a function per note.
        const tasks: TaskRecord[] = [];
        for (const task of kept[i].tasks) {
          tasks.push({
            path: task.path === path ? path : task.path,
            line: task.line,
            offset: task.offset,
            text: texts[text++],
            checked: task.checked,
            revision,
          });
        }
        found[index] = tasks.length === 0 ? NO_TASKS : tasks;
        remembered.set(path, { modified: kept[i].modified, revision, tasks: found[index]! });
      }
    }
    this.cache = remembered;
    const tasks: TaskRecord[] = [];
    for (const noteTasks of found) {
      if (slices.due()) await slices.pause();
      if (noteTasks) for (const task of noteTasks) tasks.push(task);
    }
    const paths = notes.map((note) => note.path);
    this.last = {
      folder,
      paths,
      listingWarnings: listing.warnings,
      unreadable,
      sameInLowerCase: sameInLowerCase(paths),
    };
    this.answered = { tasks, warnings, files: notes.length };
    return this.answered;
  }

  /**
   * The scan when every changed path is a note listed last time (and readable
   * then): those notes are read again, the rest comes from the cache. Null
   * when a full scan is needed: another folder, nothing named, a path that is
   * new, a folder or not a note, or a note that can no longer be read.
   */
  private async rescanNamed(
    folder: string,
    changedPaths: readonly string[],
    checkAbort: () => void,
  ): Promise<ScanResult | null> {
    const last = this.last;
    if (!last || last.folder !== folder || changedPaths.length === 0 || changedPaths.length > this.batch) return null;
    const base = comparablePath(folder);
    const named = new Set<string>();
    for (const changed of changedPaths.map(comparablePath)) {
      if (!changed.startsWith(`${base}/`)) return null;
      named.add(changed.slice(base.length + 1));
    }
    for (const path of named) {
      if (!this.cache.has(path) || last.sameInLowerCase.has(path)) return null;
    }
    const paths = [...named];
    const answers = await this.api.readMany(folder, paths);
    checkAbort();
    if (this.last !== last) return null;
    const fresh = new Map<string, CachedNote>();
    for (let i = 0; i < paths.length; i++) {
      const answer = answers[i];
      if (!answer || !("note" in answer)) return null;
      const cached = this.cache.get(paths[i])!;
      const { revision } = answer.note;
      const tasks = cached.revision === revision ? cached.tasks : extractTasks(answer.note);
      // The new modified time is not known without a listing: the next full
      // scan reads the note again, and keeps these records if its bytes are the same.
      fresh.set(paths[i], { modified: Number.NaN, revision, tasks });
    }
    for (const [path, note] of fresh) this.cache.set(path, note);
    return this.resultOf(last);
  }

  /**
   * The scan after the open note was read or saved, from the bytes the
   * document store holds: what reading the note again would give, without
   * the read (a second or so for a note of many megabytes). "unchanged" when
   * the list already holds that revision; null when a scan is needed: no scan
   * of this folder yet, or a note the last scan did not list and read.
   */
  fromOpenNote(folder: string, note: Note): ScanResult | "unchanged" | null {
    const last = this.last;
    if (!last || last.folder !== folder) return null;
    const cached = this.cache.get(note.path);
    if (!cached || last.sameInLowerCase.has(note.path)) return null;
    if (cached.revision === note.revision) return "unchanged";
    // As after a read of named notes: the modified time is learnt at the next full scan.
    const tasks = extractTasks(note);
    this.cache.set(note.path, { modified: Number.NaN, revision: note.revision, tasks });
    return this.replaced(cached.tasks, tasks) ?? this.resultOf(last);
  }

  /** The views hold `tasks`, the same tasks as the last answer's, in its place. */
  holdsAnswer(tasks: readonly TaskRecord[]): void {
    if (this.answered !== null) this.answered = { ...this.answered, tasks };
  }

  /**
   * The last answer with one note's tasks replaced in place: a tick or a
   * save changes one note, and walking every note of a large folder again
   * to say so took longer than the write. Null when that note's tasks are
   * not found as one run in the last answer (it had none, say).
   */
  private replaced(before: readonly TaskRecord[], after: readonly TaskRecord[]): ScanResult | null {
    const answered = this.answered;
    if (!answered || before.length === 0) return null;
    const start = answered.tasks.indexOf(before[0]);
    const end = start + before.length;
    if (start < 0 || answered.tasks[end - 1] !== before[before.length - 1]) return null;
    const tasks = answered.tasks.slice(0, start).concat(after, answered.tasks.slice(end));
    recordEdit(tasks, { before: answered.tasks, start, removed: before.length, added: after.length });
    this.answered = { ...answered, tasks };
    return this.answered;
  }

  /**
   * This app renamed, moved or deleted files: the notes' tasks follow to
   * where `place` says they are now (null: gone), nothing is read. Null when
   * there is no scan of this folder to change; a note that has become a note
   * by its new name (or stopped being one) also needs a scan.
   */
  takeFileChange(folder: string, change: FileChange): ScanResult | null {
    const last = this.last;
    if (!last || last.folder !== folder) return null;
    if (change.oneFile && this.cache.has(change.root)) {
      const result = this.takeOneNote(last, change.root, change.place(change.root));
      if (result !== undefined) return result;
    }
    const { place } = change;
    // Only the notes the change moved or took away are touched: in a folder
    // of 38,000 notes, making every record and path anew took longer than
    // the file system's own work.
    const moved: Array<readonly [string, string | null]> = [];
    for (const path of this.cache.keys()) {
      const now = place(path);
      if (now === path) continue;
      if (now !== null && !isNotePath(now)) return null;
      moved.push([path, now]);
    }
    const paths: string[] = [];
    const placedAt: number[] = [];
    for (const path of last.paths) {
      const now = place(path);
      if (now === null) continue;
      if (now !== path) placedAt.push(paths.length);
      paths.push(now);
    }
    if (moved.length === 0 && placedAt.length === 0 && paths.length === last.paths.length) return this.resultOf(last);
    for (const [path, now] of moved) {
      const note = this.cache.get(path)!;
      this.cache.delete(path);
      if (now !== null) this.cache.set(now, { ...note, tasks: note.tasks.map((task) => ({ ...task, path: now })) });
    }
    const unreadable = new Map<string, string>();
    for (const [path, warning] of last.unreadable) {
      const now = place(path);
      if (now !== null) unreadable.set(now, warning);
    }
    // Lower-case twins: those left of the last scan's, and any a new path has beside it.
    const twins = new Set([...last.sameInLowerCase].filter((path) => place(path) === path));
    for (const at of placedAt) {
      const lower = paths[at].toLowerCase();
      for (const beside of [at - 1, at + 1]) {
        if (beside >= 0 && beside < paths.length && paths[beside].toLowerCase() === lower) twins.add(paths[at]).add(paths[beside]);
      }
    }
    this.last = { ...last, paths, unreadable, sameInLowerCase: twins };
    return this.resultOf(this.last);
  }

  /**
   * One listed note renamed, moved or deleted (`now` null): its records, its
   * place among the notes and its run of tasks change where they are, found
   * by one search each instead of asking every note where it went. Undefined
   * when the general way is needed (a note that could not be read, or that
   * is no note by its new name).
   */
  private takeOneNote(last: LastScan, path: string, now: string | null): ScanResult | null | undefined {
    if (now === path) return this.resultOf(last);
    if (now !== null && !isNotePath(now)) return null;
    const index = last.paths.indexOf(path);
    if (index < 0 || last.unreadable.has(path) || last.sameInLowerCase.has(path)) return undefined;
    const note = this.cache.get(path)!;
    this.cache.delete(path);
    const tasks = now === null ? NO_TASKS : note.tasks.map((task) => ({ ...task, path: now }));
    if (now !== null) this.cache.set(now, { ...note, tasks });
    const paths = last.paths.slice();
    let twins = last.sameInLowerCase;
    if (now === null) paths.splice(index, 1);
    else {
      paths[index] = now;
      // Lower-case twins the new path has beside it, as a scan would find them.
      const lower = now.toLowerCase();
      const beside = [paths[index - 1], paths[index + 1]].filter((other) => other?.toLowerCase() === lower);
      if (beside.length > 0) twins = new Set([...twins, now, ...beside]);
    }
    this.last = { ...last, paths, sameInLowerCase: twins };
    // A note without tasks leaves the list of tasks as it was; only the number of notes may change.
    const answered = note.tasks.length === 0 ? this.answered : this.replaced(note.tasks, tasks);
    if (answered === null) return this.resultOf(this.last);
    this.answered = { ...answered, files: paths.length };
    return this.answered;
  }

  /**
   * A note put back where it was: it joins the last scan's notes, to be read
   * by a scan that names it, as a saved note is. False when there is no scan
   * of this folder to join.
   */
  adopt(folder: string, path: string): boolean {
    const last = this.last;
    if (!last || last.folder !== folder || this.cache.has(path)) return false;
    const paths = [path, ...last.paths];
    this.cache.set(path, { modified: Number.NaN, revision: "", tasks: NO_TASKS });
    this.last = { ...last, paths, sameInLowerCase: sameInLowerCase(paths) };
    this.answered = null;
    return true;
  }

  // The last scan's notes in listing order, with their tasks as cached now.
  private resultOf(last: LastScan): ScanResult {
    const tasks: TaskRecord[] = [];
    const warnings = [...last.listingWarnings];
    for (const path of last.paths) {
      const unreadable = last.unreadable.get(path);
      if (unreadable !== undefined) warnings.push(unreadable);
      const noteTasks = this.cache.get(path)?.tasks;
      if (noteTasks) for (const task of noteTasks) tasks.push(task);
    }
    this.answered = { tasks, warnings, files: last.paths.length };
    return this.answered;
  }
}
