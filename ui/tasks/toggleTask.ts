import type { NotesApi } from "../shell/state/notesApi";
import { extractTasks } from "./extractTasks";
import type { TaskRecord } from "./taskRecord";

export const NOTE_CHANGED_MESSAGE = "This note changed. The task list has been refreshed; please try again.";
export const TASK_MOVED_MESSAGE = "This task moved. Refresh the task list and try again.";

/**
 * Ticks an open task or unticks a done one by rewriting the one character in
 * its box. Refuses when the note is no longer the one the task was found in;
 * the save itself is refused if the file changes again before it lands.
 * Fails with the message to show.
 */
export async function toggleTask(api: NotesApi, folder: string, task: TaskRecord): Promise<void> {
  const note = await api.read(folder, task.path);
  if (note.revision !== task.revision) throw NOTE_CHANGED_MESSAGE;
  const same = extractTasks(note).some((found) => found.offset === task.offset && found.checked === task.checked);
  if (!same) throw TASK_MOVED_MESSAGE;
  const state = task.checked ? " " : "x";
  const content = note.content.slice(0, task.offset) + state + note.content.slice(task.offset + 1);
  await api.save(folder, { ...note, content });
}
