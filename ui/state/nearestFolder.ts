import { isAtOrBelow, parentFolder } from "../notes/movedPath";
import type { Entry } from "./records";

/**
 * The selected sub-folder if it still exists, else the nearest folder above
 * it that does (null: all folders). A folder exists while a listed file lies
 * in it, or while the backend's list of folders (empty ones included) has it.
 */
export function nearestFolder(
  selected: string | null,
  entries: readonly Entry[],
  folders: readonly string[],
): string | null {
  let folder = selected;
  while (folder !== null && folder !== "") {
    const place = folder;
    if (folders.some((path) => isAtOrBelow(path, place)) || entries.some((entry) => entry.path.startsWith(`${place}/`))) {
      return folder;
    }
    folder = parentFolder(folder);
  }
  return null;
}
