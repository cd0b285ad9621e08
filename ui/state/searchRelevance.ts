// How well a listed file answers a search: the search text in the file's
// name first (the whole name, then its start, then anywhere in it), then in
// its path, then the files that matched by their content, those with more
// matching lines first. Equal files keep the listing's own order. The
// backend matches the whole text, trimmed, in any case; so does the ranking.
import type { Entry } from "./records";

// The name whole, its start, anywhere in it, the path: below those, the content.
const BY_CONTENT = 4;

const SPECIAL = /[.*+?^${}()|[\]\\]/g;

const escaped = (text: string) => text.replace(SPECIAL, "\\$&");

/**
 * The tests of one search text, run for every result: patterns that ignore
 * case need no lower-cased copy of each name and path, which cost most of
 * the ranking of a large folder. (They fold case as JavaScript does, which
 * may differ from the backend's folding in rare letters; only the order
 * depends on it.) A name is the end of its path, so a path without the text
 * settles the rank in one test: most results of a large folder match by
 * their content only.
 */
function ranker(term: string): (entry: Entry) => number {
  const word = escaped(term);
  const whole = new RegExp(`^${word}(?:\\.md|\\.markdown)?$`, "iu");
  const start = new RegExp(`^${word}`, "iu");
  const anywhere = new RegExp(word, "iu");
  return (entry) => {
    if (!anywhere.test(entry.path)) return BY_CONTENT;
    const name = entry.name;
    if (start.test(name)) return whole.test(name) ? 0 : 1;
    return anywhere.test(name) ? 2 : 3;
  };
}

/** `entries` best match first; equal ones in the order given. */
export function byRelevance(entries: readonly Entry[], query: string): Entry[] {
  const term = query.trim();
  if (term === "") return [...entries];
  const rankOf = ranker(term);
  // Each entry gets a place key (its rank; for a content match, one key per
  // number of matching lines, more lines first) and is put straight into its
  // place once the keys are counted: no comparison sort.
  const keys = new Uint32Array(entries.length);
  const lineCounts = new Set<number>();
  for (let i = 0; i < entries.length; i++) {
    keys[i] = rankOf(entries[i]);
    if (keys[i] === BY_CONTENT) lineCounts.add(entries[i].matches ?? 0);
  }
  const contentKey = new Map([...lineCounts].sort((a, b) => b - a).map((count, at) => [count, BY_CONTENT + at]));
  const places = new Array<number>(BY_CONTENT + lineCounts.size + 1).fill(0);
  for (let i = 0; i < entries.length; i++) {
    if (keys[i] === BY_CONTENT) keys[i] = contentKey.get(entries[i].matches ?? 0)!;
    places[keys[i] + 1]++;
  }
  for (let key = 1; key < places.length; key++) places[key] += places[key - 1];
  const ordered = new Array<Entry>(entries.length);
  for (let i = 0; i < entries.length; i++) ordered[places[keys[i]]++] = entries[i];
  return ordered;
}

/** A text cut where the search's words occur in it (any case), for showing them marked. */
export interface TextPiece {
  readonly text: string;
  readonly match: boolean;
}

/** A matcher of the words of `query`, longest first so that the longer of two overlapping words is marked. */
export function queryWords(query: string): RegExp | null {
  const words = [...new Set(query.trim().split(/\s+/u))].filter((word) => word !== "");
  if (words.length === 0) return null;
  words.sort((a, b) => b.length - a.length);
  return new RegExp(words.map(escaped).join("|"), "giu");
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
