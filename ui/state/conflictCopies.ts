// Sync tools leave a second copy of a note when two machines changed it
// (the backend tells them by name and names the original). The lists show a
// copy right under its original, and the window counts the notes that have one.

import { fewChanges } from "./fewChanges";
import type { Entry } from "./records";

/** `entries` in the same order, but each copy moved right under its original when that is listed too; `entries` itself when it holds no copy. */
export function copiesUnderOriginals(entries: Entry[]): Entry[] {
  // Most lists hold no copy: they are returned before a set of every path is made.
  if (!entries.some((entry) => entry.conflict_of !== undefined)) return entries;
  const listed = new Set(entries.map((entry) => entry.path));
  const under = new Map<string, Entry[]>();
  for (const entry of entries) {
    if (entry.conflict_of === undefined || !listed.has(entry.conflict_of)) continue;
    const group = under.get(entry.conflict_of);
    if (group) group.push(entry);
    else under.set(entry.conflict_of, [entry]);
  }
  const ordered: Entry[] = [];
  for (const entry of entries) {
    if (entry.conflict_of !== undefined && listed.has(entry.conflict_of)) continue;
    ordered.push(entry);
    const copiesOfIt = under.get(entry.path);
    if (copiesOfIt) ordered.push(...copiesOfIt);
  }
  return ordered;
}

/** A listing's conflict copies: by the original they copy, and each by its own path. */
interface CopiesIndex {
  readonly entries: readonly Entry[];
  readonly byOriginal: ReadonlyMap<string, readonly Entry[]>;
  readonly byPath: ReadonlyMap<string, Entry>;
}

// A rename, move or delete of a file that is no copy leaves the copies as they were.
const FEW_CHANGES = 16;
let lastIndex: CopiesIndex | null = null;

/**
 * The copies of the listing, found in one walk and kept for the next
 * listing: the reader asks on every change of the listing, and a listing
 * that differs from the last by a few files that are no copies has the
 * same copies, found by comparing identities instead of reading 38,000 entries.
 */
function copiesIndex(entries: readonly Entry[]): CopiesIndex {
  if (lastIndex?.entries === entries) return lastIndex;
  const changes = lastIndex && fewChanges(lastIndex.entries, entries, FEW_CHANGES);
  const isCopy = (entry: Entry) => entry.conflict_of !== undefined;
  if (lastIndex && changes && !changes.added.some(isCopy) && ![...changes.gone].some(isCopy)) {
    lastIndex = { ...lastIndex, entries };
    return lastIndex;
  }
  const byOriginal = new Map<string, Entry[]>();
  const byPath = new Map<string, Entry>();
  for (const entry of entries) {
    if (entry.conflict_of === undefined) continue;
    byPath.set(entry.path, entry);
    const group = byOriginal.get(entry.conflict_of);
    if (group) group.push(entry);
    else byOriginal.set(entry.conflict_of, [entry]);
  }
  lastIndex = { entries, byOriginal, byPath };
  return lastIndex;
}

/** The originals that have at least one conflict copy. */
export function notesWithConflicts(entries: readonly Entry[]): string[] {
  return [...copiesIndex(entries).byOriginal.keys()];
}

/** The copies of `path`, oldest first by their date. */
export function copiesOf(entries: readonly Entry[], path: string): Entry[] {
  return [...(copiesIndex(entries).byOriginal.get(path) ?? [])].sort(
    (a, b) => (a.conflict_date ?? "").localeCompare(b.conflict_date ?? "") || a.path.localeCompare(b.path),
  );
}

/** The entry of `path` when it is a conflict copy. */
export function conflictCopy(entries: readonly Entry[], path: string): Entry | undefined {
  return copiesIndex(entries).byPath.get(path);
}
