import type { Entry } from "./records";
import { compareText } from "../notes/textOrder";
import { copiesUnderOriginals } from "./conflictCopies";
import { byRelevance } from "./searchRelevance";
import { fewChanges } from "./fewChanges";

/** "relevance" orders a search's results (see searchRelevance.ts); without a search the files keep the listing's order. */
export type SortOrder = "recent" | "name" | "relevance";

export const RECENT_LIMIT = 50;

const textOrder = (a: Entry, b: Entry) => compareText(a.name, b.name) || compareText(a.path, b.path);

/**
 * Each listed path's place in name order, remembered between listings: a
 * save or a tick changes one entry's time, and comparing 38,000 names with
 * the collator afresh took longer than the save. A few paths not seen before
 * (a rename, a move) each take a place between their neighbours in the order
 * kept, found by halving; more of them sort the list again.
 */
let nameRanks = new Map<string, number>();
/** Every path ranked, in name order (paths gone since stay: they still order the others). */
let nameOrder: Entry[] = [];
/** Bumped when the ranks are made afresh: those of paths not in that listing are then gone. */
let rankings = 0;

const FEW_NEW = 16;

/** Where `entry` goes in `sorted` (ordered by `order`): before the first entry not ordered before it. */
function insertionIndex(sorted: readonly Entry[], entry: Entry, order: (a: Entry, b: Entry) => number): number {
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (order(sorted[middle], entry) < 0) low = middle + 1;
    else high = middle;
  }
  return low;
}

// Ranks `fresh` between its neighbours; false when two ranks grew too close to part.
function rankBetween(fresh: Entry): boolean {
  const low = insertionIndex(nameOrder, fresh, textOrder);
  const before = low > 0 ? nameRanks.get(nameOrder[low - 1].path)! : nameRanks.get(nameOrder[0].path)! - 1;
  const after = low < nameOrder.length ? nameRanks.get(nameOrder[low].path)! : before + 2;
  const rank = (before + after) / 2;
  if (rank <= before || rank >= after) return false;
  nameOrder.splice(low, 0, fresh);
  nameRanks.set(fresh.path, rank);
  return true;
}

/** Ranks every entry; only `unranked` (all of them unless said otherwise) may lack a rank so far. */
function rankedByName(entries: readonly Entry[], unranked: readonly Entry[] = entries): Map<string, number> {
  const fresh = unranked.filter((entry) => !nameRanks.has(entry.path));
  if (fresh.length === 0) return nameRanks;
  if (fresh.length <= FEW_NEW && nameOrder.length > 0 && fresh.every(rankBetween)) return nameRanks;
  nameOrder = [...entries].sort(textOrder);
  nameRanks = new Map(nameOrder.map((entry, rank) => [entry.path, rank]));
  rankings++;
  return nameRanks;
}

/**
 * The last whole list sorted, for the next one: after a rename, move or
 * delete the list differs from it in a few entries, which leave it and take
 * their places by halving, where sorting 38,000 entries again took longer
 * than the file system's own work.
 */
let lastSorted: {
  entries: readonly Entry[];
  selectedFolder: string | null;
  byRecent: boolean;
  out: Entry[];
  /** Every entry was ranked under these ranks. */
  rankings: number;
} | null = null;

/** The files the list shows, in order: filtered by folder, sorted (a conflict copy under its original), capped when recent. */
export function visibleEntries(
  entries: readonly Entry[],
  selectedFolder: string | null,
  recentOnly: boolean,
  sort: SortOrder,
  query = "",
): Entry[] {
  const inFolder = (list: readonly Entry[]) =>
    selectedFolder === null ? [...list] : list.filter((e) => e.path.startsWith(selectedFolder + "/"));
  if (sort === "relevance" && !recentOnly) return copiesUnderOriginals(byRelevance(inFolder(entries), query));
  const recent = recentOnly || sort === "recent";
  const last = lastSorted;
  const changes =
    last && last.entries !== entries && last.selectedFolder === selectedFolder && last.byRecent === recent
      ? fewChanges(last.entries, entries, FEW_NEW)
      : null;
  // The last list's entries were all ranked: unless the ranks were made afresh since, only those added may lack one.
  const sameList = last?.entries === entries && last.selectedFolder === selectedFolder && last.byRecent === recent;
  const unranked = last?.rankings !== rankings ? entries : sameList ? [] : changes ? changes.added : entries;
  const ranks = rankedByName(entries, unranked);
  const byName = (a: Entry, b: Entry) => ranks.get(a.path)! - ranks.get(b.path)!;
  const order = recent ? (a: Entry, b: Entry) => b.modified - a.modified || byName(a, b) : byName;
  let sorted: Entry[];
  if (sameList) sorted = last!.out;
  else if (changes && !changes.added.some((entry) => entry.conflict_of !== undefined) && !last!.out.some((entry) => entry.conflict_of !== undefined)) {
    sorted = changes.gone.size === 0 ? [...last!.out] : last!.out.filter((entry) => !changes.gone.has(entry));
    for (const entry of inFolder(changes.added)) sorted.splice(insertionIndex(sorted, entry, order), 0, entry);
  } else sorted = copiesUnderOriginals(inFolder(entries).sort(order));
  lastSorted = { entries, selectedFolder, byRecent: recent, out: sorted, rankings };
  return recentOnly ? sorted.slice(0, RECENT_LIMIT) : [...sorted];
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
