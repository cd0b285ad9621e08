import { errorText } from "../shell/state/errorText";
import type { NotesApi } from "../shell/state/notesApi";
import type { NoteRead } from "../shell/state/records";
import { extractTasks } from "./extractTasks";
import type { ScanResult, TaskRecord } from "./taskRecord";

/** At most this many notes per read_notes call. */
export const READ_BATCH = 500;
/** Work on the page's one thread in slices of about this long, then let it draw and take input. */
const SLICE_MS = 8;

const NOTE_FILE = /\.(md|markdown)$/i;
const NO_TASKS: readonly TaskRecord[] = Object.freeze([]);

interface CachedNote {
  readonly modified: number;
  readonly revision: string;
  readonly tasks: readonly TaskRecord[];
}

/** "/"-separated, without trailing slashes, so paths compare as text. */
export function comparablePath(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "");
}

// Touched: named by a changed path, or lying below a changed directory.
function touchedBy(changed: readonly string[]): (absolute: string) => boolean {
  if (changed.length === 0) return () => false;
  return (absolute) => changed.some((path) => absolute === path || absolute.startsWith(`${path}/`));
}

function abortError(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The scan was aborted.", "AbortError");
}

const nextTask = () => new Promise<void>((resume) => setTimeout(resume, 0));

/**
 * Collects the tasks of every note of a folder. Notes whose modified time is
 * unchanged since the last scan, and that no change names, are not read again.
 */
export class TaskScanner {
  private cache = new Map<string, CachedNote>();

  constructor(
    private readonly api: NotesApi,
    private readonly batch = READ_BATCH,
  ) {}

  async scan(
    folder: string,
    force = false,
    changedPaths: readonly string[] = [],
    signal?: AbortSignal,
  ): Promise<ScanResult> {
    const checkAbort = () => {
      if (signal?.aborted) throw abortError(signal);
    };
    const listing = await this.api.list(folder, "");
    checkAbort();
    const warnings = [...listing.warnings];
    const notes = listing.entries.filter((entry) => NOTE_FILE.test(entry.path));
    const base = comparablePath(folder);
    const touched = touchedBy(changedPaths.map(comparablePath));

    // Per note in listing order: its tasks, or undefined while it is still to be read.
    const found: Array<readonly TaskRecord[] | undefined> = new Array(notes.length);
    const remembered = new Map<string, CachedNote>();
    const toRead: number[] = [];
    notes.forEach((entry, index) => {
      const cached = this.cache.get(entry.path);
      if (!force && cached && cached.modified === entry.modified && !touched(`${base}/${entry.path}`)) {
        found[index] = cached.tasks;
        remembered.set(entry.path, cached);
      } else {
        toRead.push(index);
      }
    });

    // Two calls are kept in flight, so that the backend reads the next batch
    // while the page parses this one; it still reads one call after the other.
    const readBatch = (start: number) => {
      const paths = toRead.slice(start, start + this.batch).map((index) => notes[index].path);
      return this.api.readMany(folder, paths).then(
        (answers) => answers,
        // A refused call (folder no longer active, say) fails each of its notes.
        (error: unknown): NoteRead[] => paths.map(() => ({ error: errorText(error) })),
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
      checkAbort();
      requestNext();
      let sliceStart = performance.now();
      for (let i = 0; i < answers.length; i++) {
        checkAbort();
        const index = toRead[start + i];
        const entry = notes[index];
        const answer = answers[i];
        if ("note" in answer) {
          const { revision } = answer.note;
          // The same bytes hold the same tasks: the list keeps its records.
          const cached = this.cache.get(entry.path);
          const tasks = cached?.revision === revision ? cached.tasks : extractTasks(answer.note);
          found[index] = tasks;
          remembered.set(entry.path, { modified: entry.modified, revision, tasks });
        } else {
          warnings.push(`${entry.path}: ${answer.error}`);
          found[index] = NO_TASKS;
        }
        if (performance.now() - sliceStart > SLICE_MS) {
          await nextTask();
          sliceStart = performance.now();
        }
      }
    }

    this.cache = remembered;
    return { tasks: found.flatMap((tasks) => tasks ?? NO_TASKS), warnings, files: notes.length };
  }
}
