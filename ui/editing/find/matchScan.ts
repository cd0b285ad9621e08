import type { Matcher } from "./findQuery";

// Searching an editor's document: its text in segments (the source editor's
// whole text; each paragraph, heading or cell of the visual editor), with
// where each begins in the editor's positions. A match never spans two
// segments.

export interface Segment {
  readonly text: string;
  /** The editor position of text[0]; one text character is one position. */
  readonly from: number;
}

/** A document's segments in order. */
export type Corpus = readonly Segment[];

export interface Match {
  readonly from: number;
  readonly to: number;
}

/** The index of the segment holding `position` (the last one starting at or before it), or -1 before the first. */
export function segmentAt(corpus: Corpus, position: number): number {
  let low = 0;
  let high = corpus.length - 1;
  let found = -1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (corpus[middle].from <= position) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}

/** The start of the line holding `offset` of `text`: matches found from there agree with a scan from the start. */
function lineStart(text: string, offset: number): number {
  return offset <= 0 ? 0 : text.lastIndexOf("\n", offset - 1) + 1;
}

/** The first match starting at `position` or after it; past the last one, the first of the document. */
export function firstMatchFrom(corpus: Corpus, matcher: Matcher, position: number): Match | null {
  if (corpus.length === 0) return null;
  const first = Math.max(0, segmentAt(corpus, position));
  for (let step = 0; step <= corpus.length; step++) {
    const index = (first + step) % corpus.length;
    const { text, from } = corpus[index];
    const wrapped = step === corpus.length;
    const before = step === 0 ? position - from : wrapped ? Number.POSITIVE_INFINITY : 0;
    // Back on the first segment after going round: only what lies before `position`.
    let at = step === 0 ? lineStart(text, Math.max(0, before)) : 0;
    for (;;) {
      const found = matcher.next(text, at);
      if (!found) break;
      const [start, end] = found;
      if (wrapped && from + start >= position) break;
      if (step > 0 || start >= before) return { from: from + start, to: from + end };
      // On from its end, as the count goes, so that both list the same matches.
      at = end;
    }
  }
  return null;
}

/** The last match starting before `position`; before the first one, the last of the document. */
export function lastMatchBefore(corpus: Corpus, matcher: Matcher, position: number): Match | null {
  if (corpus.length === 0) return null;
  const first = segmentAt(corpus, position - 1);
  for (let step = 0; step <= corpus.length; step++) {
    const index = (((first - step) % corpus.length) + corpus.length) % corpus.length;
    const { text, from } = corpus[index];
    // Going round reaches the document's end, then the rest of this segment.
    const limit = step === 0 && first >= 0 ? position - from : Number.POSITIVE_INFINITY;
    let last: Match | null = null;
    for (let at = 0; ; ) {
      const found = matcher.next(text, at);
      if (!found || found[0] >= limit) break;
      last = { from: from + found[0], to: from + found[1] };
      at = found[1];
    }
    if (last) return last;
  }
  return null;
}

/** Every match of a document found so far, in order; the arrays only grow, so a list handed out stays true. */
export interface MatchList {
  readonly froms: readonly number[];
  readonly tos: readonly number[];
  /** How many of the arrays' entries belong to this list. */
  readonly count: number;
}

/** The indices [first, end) of the matches in `list` that overlap [from, to). */
export function matchesBetween(list: MatchList, from: number, to: number): [number, number] {
  let low = 0;
  let high = list.count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (list.tos[middle] <= from) low = middle + 1;
    else high = middle;
  }
  let end = low;
  while (end < list.count && list.froms[end] < to) end++;
  return [low, end];
}

/** The index of the first match in `list` starting at `position` or after it (`count` when none does). */
export function indexFrom(list: MatchList, position: number): number {
  let low = 0;
  let high = list.count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (list.froms[middle] < position) low = middle + 1;
    else high = middle;
  }
  return low;
}

// How many matches or segments go between two looks at the clock.
const CLOCK_EVERY = 64;

/**
 * Lists a document's matches from its start, a slice of time at a time, so
 * that the window stays responsive while a long note is counted.
 */
export class MatchCounter {
  private readonly froms: number[] = [];
  private readonly tos: number[] = [];
  private segment = 0;
  private offset = 0;

  constructor(
    private readonly corpus: Corpus,
    private readonly matcher: Matcher,
  ) {}

  get done(): boolean {
    return this.segment >= this.corpus.length;
  }

  /** Every match starting before this position is listed. */
  get scannedTo(): number {
    if (this.done) return Number.POSITIVE_INFINITY;
    return this.corpus[this.segment].from + this.offset;
  }

  /** The matches listed so far. */
  list(): MatchList {
    return { froms: this.froms, tos: this.tos, count: this.froms.length };
  }

  /** Lists on until `deadline` (a `performance.now()` time) or the end; true once all are listed. */
  run(deadline: number, now: () => number = () => performance.now()): boolean {
    let steps = 0;
    while (!this.done) {
      const { text, from } = this.corpus[this.segment];
      const found = this.matcher.next(text, this.offset);
      if (found) {
        this.froms.push(from + found[0]);
        this.tos.push(from + found[1]);
        this.offset = found[1];
      } else {
        this.segment++;
        this.offset = 0;
      }
      if (++steps % CLOCK_EVERY === 0 && now() >= deadline) break;
    }
    return this.done;
  }

  /** The index of `match` among all matches, once the count has passed it; null before, or when it is not one of them. */
  indexOf(match: Match): number | null {
    if (match.from >= this.scannedTo) return null;
    const list = this.list();
    const index = indexFrom(list, match.from);
    return index < list.count && list.froms[index] === match.from ? index : null;
  }
}
