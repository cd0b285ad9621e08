import type { Entry } from "./records";
import { compareText } from "../notes/textOrder";
import { byRelevance } from "./searchRelevance";

/** "relevance" orders a search's results (see searchRelevance.ts); without a search the files keep the listing's order. */
export type SortOrder = "recent" | "name" | "relevance";

export const RECENT_LIMIT = 50;

const byName = (a: Entry, b: Entry) => compareText(a.name, b.name) || compareText(a.path, b.path);
const byRecent = (a: Entry, b: Entry) => b.modified - a.modified || byName(a, b);

/** The files the list shows, in order: filtered by folder, sorted, capped when recent. */
export function visibleEntries(
  entries: readonly Entry[],
  selectedFolder: string | null,
  recentOnly: boolean,
  sort: SortOrder,
  query = "",
): Entry[] {
  const inFolder =
    selectedFolder === null ? [...entries] : entries.filter((e) => e.path.startsWith(selectedFolder + "/"));
  if (sort === "relevance" && !recentOnly) return byRelevance(inFolder, query);
  const sorted = inFolder.sort(recentOnly || sort === "recent" ? byRecent : byName);
  return recentOnly ? sorted.slice(0, RECENT_LIMIT) : sorted;
}

/** The newest notes for the Home page; equal times in path order. */
export function recentNotes(notes: readonly Entry[], count = 4): Entry[] {
  return [...notes].sort((a, b) => b.modified - a.modified || compareText(a.path, b.path)).slice(0, count);
}
