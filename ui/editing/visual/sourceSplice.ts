import { diffChars } from "diff";
import { renderMeaning } from "./meaningCheck";

// One changed block written back in the style of its source. The framework
// writes the block before and after the edit (`before`, `after`); they differ
// only where the person changed something. That one stretch is carried over
// into the block as it was written in the note, so bullets, padding, escapes
// and entities around the edit stay as they were. The result must read like
// `after`, or it is not used.

/** A stretch of `text` that came from the framework's writing: escapes in it may be undone. */
export interface Written {
  readonly text: string;
  readonly from: number;
  readonly to: number;
}

// Past this many differing characters between a block's source and the
// framework's writing of it, the two are not aligned: the block is written
// afresh (only it changes).
const MAX_ALIGN_EDITS = 4_000;

/** Equal runs of `a` and `b`: a[aAt, aAt + length) === b[bAt, bAt + length). */
interface Run {
  readonly aAt: number;
  readonly bAt: number;
  readonly length: number;
}

export class Alignment {
  private constructor(private readonly runs: readonly Run[]) {}

  static of(a: string, b: string): Alignment | null {
    if (a === b) return new Alignment([{ aAt: 0, bAt: 0, length: a.length }]);
    const changes = diffChars(a, b, { maxEditLength: MAX_ALIGN_EDITS });
    if (!changes) return null;
    const runs: Run[] = [];
    let aAt = 0;
    let bAt = 0;
    for (const change of changes) {
      const length = change.value.length;
      if (change.added) bAt += length;
      else if (change.removed) aAt += length;
      else {
        runs.push({ aAt, bAt, length });
        aAt += length;
        bAt += length;
      }
    }
    return new Alignment(runs);
  }

  /** The run of `a` holding position `at` (its ends included), if any. */
  private runAt(at: number): Run | undefined {
    let low = 0;
    let high = this.runs.length - 1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      const run = this.runs[middle];
      if (at < run.aAt) high = middle - 1;
      else if (at > run.aAt + run.length) low = middle + 1;
      else return run;
    }
    return undefined;
  }

  /** The nearest position at or before `at` that has a place in `b`, with that place. */
  backward(at: number): [number, number] {
    for (let index = this.runs.length - 1; index >= 0; index--) {
      const run = this.runs[index];
      if (run.aAt > at) continue;
      const inRun = Math.min(at, run.aAt + run.length);
      return [inRun, run.bAt + (inRun - run.aAt)];
    }
    return [0, 0];
  }

  /** The nearest position at or after `at` that has a place in `b`, with that place. */
  forward(at: number, aLength: number, bLength: number): [number, number] {
    const run = this.runAt(at);
    if (run) return [at, run.bAt + (at - run.aAt)];
    for (const next of this.runs) {
      if (next.aAt >= at) return [next.aAt, next.bAt];
    }
    return [aLength, bLength];
  }
}

/**
 * `source` (how the block is written in the note, read by the framework and
 * written back as `before`) with the person's change from `before` to
 * `after` carried over; null when that cannot be done faithfully.
 */
export function spliceChange(
  source: string,
  alignment: Alignment,
  before: string,
  after: string,
  definitions: string,
): Written | null {
  if (before === after) return { text: source, from: 0, to: 0 };
  let prefix = 0;
  const shorter = Math.min(before.length, after.length);
  while (prefix < shorter && before.charCodeAt(prefix) === after.charCodeAt(prefix)) prefix++;
  let suffix = 0;
  while (
    suffix < shorter - prefix &&
    before.charCodeAt(before.length - 1 - suffix) === after.charCodeAt(after.length - 1 - suffix)
  ) {
    suffix++;
  }
  // The changed stretch, widened to places that exist in the source.
  const [start, sourceStart] = alignment.backward(prefix);
  const [end, sourceEnd] = alignment.forward(before.length - suffix, before.length, source.length);
  if (sourceEnd < sourceStart) return null;
  const afterEnd = after.length - (before.length - end);
  const inserted = after.slice(start, afterEnd);
  const text = source.slice(0, sourceStart) + inserted + source.slice(sourceEnd);
  if (renderMeaning(text, definitions) !== renderMeaning(after, definitions)) return null;
  return { text, from: sourceStart, to: sourceStart + inserted.length };
}

const ESCAPE = /\\[!-/:-@[-`{-~]/g;
// Each escape undone on its own costs a reading of the block; past this many
// the rest stay.
const MAX_SINGLE_TRIES = 24;

/**
 * The framework escapes every character that could start Markdown somewhere
 * ("\[\[note]]", "\#tag", "255\."); in the stretch it wrote, an escape stays
 * only where the block would read differently without it.
 */
export function withoutNeedlessEscapes(written: Written, definitions: string): string {
  const { text, from, to } = written;
  const escapes: number[] = [];
  ESCAPE.lastIndex = from;
  for (let match = ESCAPE.exec(text); match && match.index < to; match = ESCAPE.exec(text)) {
    escapes.push(match.index);
  }
  if (escapes.length === 0) return text;
  const meaning = renderMeaning(text, definitions);
  const without = (kept: ReadonlySet<number>) => {
    let out = "";
    let at = 0;
    for (const index of escapes) {
      if (kept.has(index)) continue;
      out += text.slice(at, index);
      at = index + 1;
    }
    return out + text.slice(at);
  };
  const none = new Set<number>();
  const bare = without(none);
  if (renderMeaning(bare, definitions) === meaning) return bare;
  // Some are needed: undo them one at a time, keeping each that matters.
  const kept = new Set(escapes);
  for (const index of escapes.slice(0, MAX_SINGLE_TRIES)) {
    kept.delete(index);
    if (renderMeaning(without(kept), definitions) !== meaning) kept.add(index);
  }
  return without(kept);
}
