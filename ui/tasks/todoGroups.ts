import { compareText } from "../notes/textOrder";
import type { TaskRecord } from "./taskRecord";
import { editOf, type TaskListEdit } from "./taskListEdit";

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

function doneIn(tasks: readonly TaskRecord[], start: number, count: number): number {
  let done = 0;
  for (let index = start; index < start + count; index++) if (tasks[index].checked) done++;
  return done;
}

// By list: the counts of a list one note's edit made come from the list's before.
const counted = new WeakMap<readonly TaskRecord[], TaskCounts>();

/** Over all tasks, whatever the search. */
export function taskCounts(tasks: readonly TaskRecord[]): TaskCounts {
  const known = counted.get(tasks);
  if (known) return known;
  const edit = editOf(tasks);
  const before = edit && counted.get(edit.before);
  let done = 0;
  if (edit && before) {
    done = before.done - doneIn(edit.before, edit.start, edit.removed) + doneIn(tasks, edit.start, edit.added);
  } else {
    for (let start = 0; start < tasks.length; ) {
      const run = runAt(tasks, start);
      done += run.done;
      start += run.length;
    }
  }
  const counts = { open: tasks.length - done, done, all: tasks.length };
  counted.set(tasks, counts);
  return counts;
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

/** The last groups worked out, for the next call to patch when one note's edit made its list. */
let lastGroups: {
  readonly tasks: readonly TaskRecord[];
  readonly filter: TaskFilter;
  readonly needle: string;
  readonly groups: readonly TaskGroup[];
} | null = null;

const sameRecords = (a: readonly TaskRecord[], b: readonly TaskRecord[]) =>
  a.length === b.length && a.every((task, index) => task === b[index]);

/**
 * `groups` (of the list before `edit`) with the edited note's group worked
 * out again, put where its path sorts; null when the edit is not one whole
 * note's records, and the groups are worked out afresh.
 */
function patchedGroups(
  groups: readonly TaskGroup[],
  tasks: readonly TaskRecord[],
  edit: TaskListEdit,
  filter: TaskFilter,
  needle: string,
): readonly TaskGroup[] | null {
  const { before, start, removed, added } = edit;
  const path = added > 0 ? tasks[start].path : before[start].path;
  if (removed > 0 && before[start].path !== path) return null;
  if (tasks[start - 1]?.path === path || tasks[start + added]?.path === path) return null;
  const ranks = rankedPaths(tasks, [path]);
  const rank = ranks.get(path)!;
  let low = 0;
  let high = groups.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    const other = ranks.get(groups[middle].path);
    if (other === undefined) return null;
    if (other < rank) low = middle + 1;
    else high = middle;
  }
  const had = groups[low]?.path === path ? groups[low] : null;
  const fresh = added === 0 ? null : groupOf(tasks, start, start + added, filter, needle);
  if (had === null && fresh === null) return groups;
  if (had !== null && fresh !== null && sameRecords(had.tasks, fresh.tasks)) return groups;
  const next = groups.slice();
  if (had === null) next.splice(low, 0, fresh!);
  else if (fresh === null) next.splice(low, 1);
  else next[low] = fresh;
  return next;
}

/**
 * Kept tasks grouped by note; groups sorted by path. The search looks at the
 * text and the path. A note whose tasks did not change keeps its group
 * object, so its view need not draw again; a list that one note's edit made
 * (a tick) patches the last groups rather than walking every note.
 */
export function taskGroups(tasks: readonly TaskRecord[], filter: TaskFilter, query: string): readonly TaskGroup[] {
  const needle = query.trim().toLowerCase();
  const last = lastGroups;
  if (last !== null && last.filter === filter && last.needle === needle) {
    if (last.tasks === tasks) return last.groups;
    const edit = editOf(tasks);
    const patched = edit?.before === last.tasks ? patchedGroups(last.groups, tasks, edit, filter, needle) : null;
    if (patched !== null) {
      lastGroups = { tasks, filter, needle, groups: patched };
      return patched;
    }
  }
  const groups = groupsAfresh(tasks, filter, needle);
  lastGroups = { tasks, filter, needle, groups };
  return groups;
}

function groupsAfresh(tasks: readonly TaskRecord[], filter: TaskFilter, needle: string): TaskGroup[] {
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
