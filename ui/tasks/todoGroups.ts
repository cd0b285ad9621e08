import { compareText } from "../notes/textOrder";
import type { TaskRecord } from "./taskRecord";

export type TaskFilter = "open" | "done" | "all";

export interface TaskCounts {
  readonly open: number;
  readonly done: number;
  readonly all: number;
}

/** The tasks of one note that pass the filter and the search, in document order. */
export interface TaskGroup {
  readonly path: string;
  readonly tasks: readonly TaskRecord[];
}

/**
 * One note's tasks as they lie in the list, one after the other, and what
 * was worked out from them. The scanner keeps a note's records until the
 * note changes, so a run that starts with the same record, ends with the
 * same record and is as long is the same run: a tick or a save, which
 * changes one note, works out only that note's run again.
 */
interface NoteRun {
  readonly last: TaskRecord;
  readonly length: number;
  readonly done: number;
  /** The group the last filter and search kept, null when none passed. */
  kept?: { readonly filter: TaskFilter; readonly needle: string; readonly group: TaskGroup | null };
}

// By the run's first record; a run no list holds any more goes with its records.
const runs = new WeakMap<TaskRecord, NoteRun>();

function runAt(tasks: readonly TaskRecord[], start: number): NoteRun {
  const first = tasks[start];
  const known = runs.get(first);
  const end = start + (known?.length ?? 0);
  if (known && tasks[end - 1] === known.last && (end === tasks.length || tasks[end].path !== first.path)) return known;
  let done = 0;
  let after = start;
  for (; after < tasks.length && tasks[after].path === first.path; after++) if (tasks[after].checked) done++;
  const run: NoteRun = { last: tasks[after - 1], length: after - start, done };
  runs.set(first, run);
  return run;
}

/** Over all tasks, whatever the search. */
export function taskCounts(tasks: readonly TaskRecord[]): TaskCounts {
  let done = 0;
  for (let start = 0; start < tasks.length; ) {
    const run = runAt(tasks, start);
    done += run.done;
    start += run.length;
  }
  return { open: tasks.length - done, done, all: tasks.length };
}

function passes(filter: TaskFilter, task: TaskRecord): boolean {
  return filter === "all" || (filter === "open") === !task.checked;
}

/**
 * The notes' paths in text order, remembered between calls: a tick or a save
 * brings the same notes again, and comparing 10,000 paths with the collator
 * afresh each time took hundreds of milliseconds. A path not seen before
 * sorts the current paths again.
 */
let pathRanks = new Map<string, number>();

function rankedPaths(tasks: readonly TaskRecord[], wanted: Iterable<string>): Map<string, number> {
  for (const path of wanted) {
    if (pathRanks.has(path)) continue;
    const paths = [...new Set(tasks.map((task) => task.path))].sort(compareText);
    pathRanks = new Map(paths.map((known, rank) => [known, rank]));
    break;
  }
  return pathRanks;
}

function groupOf(tasks: readonly TaskRecord[], start: number, end: number, filter: TaskFilter, needle: string): TaskGroup | null {
  const kept: TaskRecord[] = [];
  for (let index = start; index < end; index++) {
    const task = tasks[index];
    if (!passes(filter, task)) continue;
    if (needle !== "" && !`${task.text} ${task.path}`.toLowerCase().includes(needle)) continue;
    kept.push(task);
  }
  return kept.length === 0 ? null : { path: tasks[start].path, tasks: kept };
}

/**
 * Kept tasks grouped by note; groups sorted by path. The search looks at the
 * text and the path. A note whose tasks did not change keeps its group
 * object, so its view need not draw again.
 */
export function taskGroups(tasks: readonly TaskRecord[], filter: TaskFilter, query: string): TaskGroup[] {
  const needle = query.trim().toLowerCase();
  const byPath = new Map<string, TaskGroup>();
  for (let start = 0; start < tasks.length; ) {
    const run = runAt(tasks, start);
    let kept = run.kept;
    if (kept?.filter !== filter || kept.needle !== needle) {
      kept = run.kept = { filter, needle, group: groupOf(tasks, start, start + run.length, filter, needle) };
    }
    const group = kept.group;
    start += run.length;
    if (group === null) continue;
    // A note listed twice (never, from a scan) has its tasks together.
    const before = byPath.get(group.path);
    byPath.set(group.path, before ? { path: group.path, tasks: [...before.tasks, ...group.tasks] } : group);
  }
  const ranks = rankedPaths(tasks, byPath.keys());
  const rank = (group: TaskGroup) => ranks.get(group.path)!;
  // Few groups (a search): sorted; many: placed by rank, which is quicker.
  if (byPath.size * 16 < ranks.size) return [...byPath.values()].sort((a, b) => rank(a) - rank(b));
  const slots: (TaskGroup | undefined)[] = new Array(ranks.size);
  for (const group of byPath.values()) slots[rank(group)] = group;
  return slots.filter((group): group is TaskGroup => group !== undefined);
}

/** The folder part of a note's path, or "Workspace" at the top of the notes folder. */
export function folderLine(path: string): string {
  const slash = path.lastIndexOf("/");
  return slash < 0 ? "Workspace" : path.slice(0, slash);
}
