// The listing after a change this app made, taken from the command's answer:
// the page updates its lists in place instead of listing the folder again.

import { atOrBelow, lastSegment } from "../notes/movedPath";
import type { Entry, Moved } from "./records";

/**
 * What a change did to the folder's files: `entries` turns a list into the
 * new one, `place` says where a path is now (the same path when untouched,
 * null when it is gone). Everything it touched lies at or below `root`.
 */
export interface FileChange {
  readonly entries: (entries: readonly Entry[]) => readonly Entry[];
  readonly place: (path: string) => string | null;
  readonly root: string;
  /** The change was to one file, not a folder: only the entry at `root` is touched. */
  readonly oneFile: boolean;
}

/**
 * The list with the entry at `path` made anew by `make` (taken out when it
 * answers null; the list itself when there is no such entry, or `make`
 * answers it unchanged): a folder of 38,000 files is searched and copied
 * once, never tested entry by entry.
 */
export function withEntry(entries: readonly Entry[], path: string, make: (entry: Entry) => Entry | null): readonly Entry[] {
  const index = entries.findIndex((candidate) => candidate.path === path);
  if (index < 0) return entries;
  const entry = make(entries[index]);
  if (entry === entries[index]) return entries;
  const next = entries.slice();
  if (entry === null) next.splice(index, 1);
  else next[index] = entry;
  return next;
}

/** A file or folder renamed or moved: the entry keeps its place in the list, with its new path. */
export function movedChange(moved: Moved): FileChange {
  const below = atOrBelow(moved.from);
  const place = (path: string) => (below(path) ? moved.path + path.slice(moved.from.length) : path);
  const { entry } = moved;
  if (entry) return { place, root: moved.from, oneFile: true, entries: (entries) => withEntry(entries, moved.from, () => entry) };
  return {
    place,
    root: moved.from,
    oneFile: false,
    entries: (entries) => {
      if (!entries.some((entry) => below(entry.path))) return entries;
      return entries.map((entry) => {
        if (!below(entry.path)) return entry;
        const path = place(entry.path);
        return { ...entry, path, name: lastSegment(path) };
      });
    },
  };
}

/** A file or folder deleted: it and everything in it leave the list. */
export function removedChange(path: string, what: "file" | "folder"): FileChange {
  const below = atOrBelow(path);
  const place = (candidate: string) => (below(candidate) ? null : candidate);
  if (what === "file") return { place, root: path, oneFile: true, entries: (entries) => withEntry(entries, path, () => null) };
  return {
    place,
    root: path,
    oneFile: false,
    entries: (entries) => (entries.some((entry) => below(entry.path)) ? entries.filter((entry) => !below(entry.path)) : entries),
  };
}

/** A file put back: its entry joins the list (the newest first, as a listing sorted by date would have it). */
export function addedChange(entry: Entry): FileChange {
  return {
    place: (path) => path,
    root: entry.path,
    oneFile: true,
    entries: (entries) => [entry, ...entries.filter((other) => other.path !== entry.path)],
  };
}
