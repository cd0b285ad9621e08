// The one range where two texts differ, found by their common start and end.
// Large notes make this a hot path, so texts are compared in native chunks
// first and only the chunk that differs is walked character by character;
// and an editor that knows what it changed says so (`rememberEdit`), which
// spares the views that follow each edit a scan of the whole text.

export interface ChangedRange {
  /** Where the texts start to differ. */
  readonly from: number;
  /** End of the differing part in the old text. */
  readonly toOld: number;
  /** End of the differing part in the new text. */
  readonly toNew: number;
}

const CHUNK = 4096;

function commonPrefix(a: string, b: string, limit: number): number {
  let at = 0;
  while (at + CHUNK <= limit && a.substring(at, at + CHUNK) === b.substring(at, at + CHUNK)) at += CHUNK;
  while (at < limit && a.charCodeAt(at) === b.charCodeAt(at)) at++;
  return at;
}

function commonSuffix(a: string, b: string, limit: number): number {
  let length = 0;
  while (
    length + CHUNK <= limit &&
    a.substring(a.length - length - CHUNK, a.length - length) === b.substring(b.length - length - CHUNK, b.length - length)
  ) {
    length += CHUNK;
  }
  while (length < limit && a.charCodeAt(a.length - length - 1) === b.charCodeAt(b.length - length - 1)) length++;
  return length;
}

// The latest edit an editor reported. Only one is kept: each view that
// follows the draft asks for the step it has just been given, and an older
// text kept here would hold a long note's memory for nothing.
let lastEdit: { readonly before: string; readonly after: string; readonly range: ChangedRange } | null = null;

/** Tells `changedRange` that `after` is `before` with `range` replaced (a range that covers the change; it need not be the smallest). */
export function rememberEdit(before: string, after: string, range: ChangedRange): void {
  lastEdit = { before, after, range: wholePairs(before, range) };
}

/** Null when the texts are equal; otherwise a range that covers every difference (the smallest unless an editor reported it). */
export function changedRange(oldText: string, newText: string): ChangedRange | null {
  if (oldText === newText) return null;
  if (lastEdit && lastEdit.after === newText && lastEdit.before === oldText) return lastEdit.range;
  const shorter = Math.min(oldText.length, newText.length);
  const from = commonPrefix(oldText, newText, shorter);
  const suffix = commonSuffix(oldText, newText, shorter - from);
  return wholePairs(oldText, { from, toOld: oldText.length - suffix, toNew: newText.length - suffix });
}

/**
 * The change from a text to the one two changes later, given each change's
 * range and the length of the text between: what neither change touched at
 * the start or at the end is common to the first and the last text.
 */
export function followedBy(first: ChangedRange, second: ChangedRange, middleLength: number): ChangedRange {
  const firstKept = middleLength - first.toNew;
  const secondKept = middleLength - second.toOld;
  const kept = Math.min(firstKept, secondKept);
  return {
    from: Math.min(first.from, second.from),
    toOld: first.toOld + firstKept - kept,
    toNew: second.toNew + secondKept - kept,
  };
}

// Keeps a surrogate pair whole on both sides of a change (both sides of the
// pair are the same in the old and the new text outside the range).
function wholePairs(oldText: string, { from, toOld, toNew }: ChangedRange): ChangedRange {
  if (from > 0 && isHighSurrogate(oldText.charCodeAt(from - 1))) from--;
  if (toOld < oldText.length && isLowSurrogate(oldText.charCodeAt(toOld))) {
    toOld++;
    toNew++;
  }
  return { from, toOld, toNew };
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;
