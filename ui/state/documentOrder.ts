import type { Entry } from "./records";
import { compareText } from "../notes/textOrder";
import { copiesUnderOriginals } from "./conflictCopies";
import { byRelevance } from "./searchRelevance";

/** "relevance" orders a search's results (see searchRelevance.ts); without a search the files keep the listing's order. */
export type SortOrder = "recent" | "name" | "relevance";

export const RECENT_LIMIT = 50;

const textOrder = (a: Entry, b: Entry) => compareText(a.name, b.name) || compareText(a.path, b.path);

/**
 * Each listed path's place in name order, remembered between listings: a
 * save or a tick changes one entry's time, and comparing 38,000 names with
 * the collator afresh took longer than the save. A path not seen before
 * sorts the list again.
 */
let nameRanks = new Map<string, number>();

function rankedByName(entries: readonly Entry[]): Map<string, number> {
  if (entries.every((entry) => nameRanks.has(entry.path))) return nameRanks;
  const sorted = [...entries].sort(textOrder);
  nameRanks = new Map(sorted.map((entry, rank) => [entry.path, rank]));
  return nameRanks;
}

/** The files the list shows, in order: filtered by folder, sorted (a conflict copy under its original), capped when recent. */
export function visibleEntries(
  entries: readonly Entry[],
  selectedFolder: string | null,
  recentOnly: boolean,
  sort: SortOrder,
  query = "",
): Entry[] {
  const inFolder =
    selectedFolder === null ? [...entries] : entries.filter((e) => e.path.startsWith(selectedFolder + "/"));
  if (sort === "relevance" && !recentOnly) return copiesUnderOriginals(byRelevance(inFolder, query));
  const ranks = rankedByName(entries);
  const byName = (a: Entry, b: Entry) => ranks.get(a.path)! - ranks.get(b.path)!;
  const byRecent = (a: Entry, b: Entry) => b.modified - a.modified || byName(a, b);
  const sorted = copiesUnderOriginals(inFolder.sort(recentOnly || sort === "recent" ? byRecent : byName));
  return recentOnly ? sorted.slice(0, RECENT_LIMIT) : sorted;
}

const newerFirst = (a: Entry, b: Entry) => b.modified - a.modified || compareText(a.path, b.path);

/**
 * The newest notes for the Home page; equal times in path order. One pass
 * that keeps the `count` first: sorting 38,000 notes on each listing to
 * show four was most of the Home page's work after a save.
 */
export function recentNotes(notes: readonly Entry[], count = 4): Entry[] {
  const first: Entry[] = [];
  if (count <= 0) return first;
  for (const note of notes) {
    if (first.length === count && newerFirst(note, first[count - 1]) >= 0) continue;
    // After the ones it ties with, as a stable sort would leave it.
    let at = first.length;
    while (at > 0 && newerFirst(note, first[at - 1]) < 0) at--;
    first.splice(at, 0, note);
    if (first.length > count) first.pop();
  }
  return first;
}
