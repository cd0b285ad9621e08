// Sync tools leave a second copy of a note when two machines changed it
// (the backend tells them by name and names the original). The lists show a
// copy right under its original, and the window counts the notes that have one.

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

/** The originals that have at least one conflict copy. */
export function notesWithConflicts(entries: readonly Entry[]): string[] {
  const originals = new Set<string>();
  for (const entry of entries) if (entry.conflict_of !== undefined) originals.add(entry.conflict_of);
  return [...originals];
}

/** The copies of `path`, oldest first by their date. */
export function copiesOf(entries: readonly Entry[], path: string): Entry[] {
  return entries
    .filter((entry) => entry.conflict_of === path)
    .sort((a, b) => (a.conflict_date ?? "").localeCompare(b.conflict_date ?? "") || a.path.localeCompare(b.path));
}
