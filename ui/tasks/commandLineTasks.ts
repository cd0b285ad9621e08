// The Todos page's task extraction for the command line, which runs it in the
// web view's script engine without a window: notes go in and task records
// come out as JSON text, so that both sides agree on every character.
import { extractTasks } from "./extractTasks";

type Note = Parameters<typeof extractTasks>[0];

/** `notes`: a JSON array of notes ({path, content, revision}); answers a JSON array of each note's tasks. */
export function extractFromNotes(notes: string): string {
  return JSON.stringify((JSON.parse(notes) as Note[]).map(extractTasks));
}
