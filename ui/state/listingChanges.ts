// The listing after a change this app made, taken from the command's answer:
// the page updates its lists in place instead of listing the folder again.

import { isAtOrBelow, lastSegment, movedPath } from "../notes/movedPath";
import type { Entry, Moved } from "./records";

/**
 * What a change did to the folder's files: `entries` turns a list into the
 * new one, `place` says where a path is now (the same path when untouched,
 * null when it is gone).
 */
export interface FileChange {
  readonly entries: (entries: readonly Entry[]) => readonly Entry[];
  readonly place: (path: string) => string | null;
}

/** A file or folder renamed or moved: the entry keeps its place in the list, with its new path. */
export function movedChange(moved: Moved): FileChange {
  const place = (path: string) => movedPath(path, moved.from, moved.path);
  return {
    place,
    entries: (entries) => {
      if (!entries.some((entry) => isAtOrBelow(entry.path, moved.from))) return entries;
      return entries.map((entry) => {
        if (!isAtOrBelow(entry.path, moved.from)) return entry;
        if (moved.entry && entry.path === moved.from) return moved.entry;
        const path = place(entry.path);
        return { ...entry, path, name: lastSegment(path) };
      });
    },
  };
}

/** A file or folder deleted: it and everything in it leave the list. */
export function removedChange(path: string): FileChange {
  return {
    place: (candidate) => (isAtOrBelow(candidate, path) ? null : candidate),
    entries: (entries) =>
      entries.some((entry) => isAtOrBelow(entry.path, path)) ? entries.filter((entry) => !isAtOrBelow(entry.path, path)) : entries,
  };
}

/** A file put back: its entry joins the list (the newest first, as a listing sorted by date would have it). */
export function addedChange(entry: Entry): FileChange {
  return {
    place: (path) => path,
    entries: (entries) => [entry, ...entries.filter((other) => other.path !== entry.path)],
  };
}
