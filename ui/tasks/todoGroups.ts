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

/** Over all tasks, whatever the search. */
export function taskCounts(tasks: readonly TaskRecord[]): TaskCounts {
  const done = tasks.reduce((count, task) => (task.checked ? count + 1 : count), 0);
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

/** Kept tasks grouped by note; groups sorted by path. The search looks at the text and the path. */
export function taskGroups(tasks: readonly TaskRecord[], filter: TaskFilter, query: string): TaskGroup[] {
  const needle = query.trim().toLowerCase();
  const byPath = new Map<string, TaskRecord[]>();
  for (const task of tasks) {
    if (!passes(filter, task)) continue;
    if (needle !== "" && !`${task.text} ${task.path}`.toLowerCase().includes(needle)) continue;
    const group = byPath.get(task.path);
    if (group) group.push(task);
    else byPath.set(task.path, [task]);
  }
  const ranks = rankedPaths(tasks, byPath.keys());
  const slots: (TaskGroup | undefined)[] = new Array(ranks.size);
  for (const [path, grouped] of byPath) slots[ranks.get(path)!] = { path, tasks: grouped };
  return slots.filter((group): group is TaskGroup => group !== undefined);
}

/** The folder part of a note's path, or "Workspace" at the top of the notes folder. */
export function folderLine(path: string): string {
  const slash = path.lastIndexOf("/");
  return slash < 0 ? "Workspace" : path.slice(0, slash);
}
