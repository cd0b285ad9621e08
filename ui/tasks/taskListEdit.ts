import type { TaskRecord } from "./taskRecord";

/**
 * How a task list was made from the one before it: one note's records
 * replaced where they lay (a tick or a save). Views that worked something
 * out from the list before patch it instead of walking every note again.
 */
export interface TaskListEdit {
  readonly before: readonly TaskRecord[];
  readonly start: number;
  /** Records of `before` taken out at `start`. */
  readonly removed: number;
  /** Records of the new list that took their place, from `start`. */
  readonly added: number;
}

const edits = new WeakMap<readonly TaskRecord[], TaskListEdit>();

/** Says how `after` was made. Only the latest step is kept: a chain of them would hold every list alive. */
export function recordEdit(after: readonly TaskRecord[], edit: TaskListEdit): void {
  edits.delete(edit.before);
  edits.set(after, edit);
}

/** How `tasks` was made from the list before it, when it was one note's edit. */
export function editOf(tasks: readonly TaskRecord[]): TaskListEdit | undefined {
  return edits.get(tasks);
}
