// How well a listed file answers a search: the search text in the file's
// name first (the whole name, then its start, then anywhere in it), then in
// its path, then the files that matched by their content. The listing does
// not say how many lines of a note matched, so within each rank files keep
// the listing's own order. The backend matches the whole text, trimmed and
// lower-cased; ranking folds it the same way.
import { withoutNoteEnding } from "../notes/noteNames";
import type { Entry } from "./records";

const RANKS = 5;

function rankOf(entry: Entry, term: string): number {
  const name = entry.name.toLowerCase();
  if (name === term || withoutNoteEnding(name) === term) return 0;
  if (name.startsWith(term)) return 1;
  if (name.includes(term)) return 2;
  return entry.path.toLowerCase().includes(term) ? 3 : 4;
}

/** `entries` best match first; equal ones in the order given. */
export function byRelevance(entries: readonly Entry[], query: string): Entry[] {
  const term = query.trim().toLowerCase();
  if (term === "") return [...entries];
  const ranks: Entry[][] = Array.from({ length: RANKS }, () => []);
  for (const entry of entries) ranks[rankOf(entry, term)].push(entry);
  return ranks.flat();
}

/** A text cut where the search's words occur in it (any case), for showing them marked. */
export interface TextPiece {
  readonly text: string;
  readonly match: boolean;
}

const SPECIAL = /[.*+?^${}()|[\]\\]/g;

/** A matcher of the words of `query`, longest first so that the longer of two overlapping words is marked. */
export function queryWords(query: string): RegExp | null {
  const words = [...new Set(query.trim().split(/\s+/u))].filter((word) => word !== "");
  if (words.length === 0) return null;
  words.sort((a, b) => b.length - a.length);
  return new RegExp(words.map((word) => word.replace(SPECIAL, "\\$&")).join("|"), "giu");
}

export function markedPieces(text: string, words: RegExp | null): TextPiece[] {
  if (!words) return [{ text, match: false }];
  const pieces: TextPiece[] = [];
  let at = 0;
  for (const found of text.matchAll(words)) {
    const start = found.index;
    if (start > at) pieces.push({ text: text.slice(at, start), match: false });
    pieces.push({ text: found[0], match: true });
    at = start + found[0].length;
  }
  if (at < text.length || pieces.length === 0) pieces.push({ text: text.slice(at), match: false });
  return pieces;
}
