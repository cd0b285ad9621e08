// The one range where two texts differ, found by their common start and end.
// Large notes make this a hot path, so texts are compared in native chunks
// first and only the chunk that differs is walked character by character;
// and an editor that knows what it changed hands the edit on as a value
// (`TextEdit`, with the draft), which spares the views that follow each edit
// a scan of the whole text.

import type { ChangedRange, TextEdit } from "./textEdit";

export type { ChangedRange, TextEdit };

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

/** The edit an editor reports: `range` covers the change; it need not be the smallest. */
export function textEdit(before: string, after: string, range: ChangedRange): TextEdit {
  return { before, after, range: wholePairs(before, range) };
}

/**
 * Null when the texts are equal; otherwise a range that covers every
 * difference: `edit`'s when it leads from exactly the one text to the other,
 * else the smallest, searched for.
 */
export function changedRange(oldText: string, newText: string, edit: TextEdit | null = null): ChangedRange | null {
  if (oldText === newText) return null;
  if (edit && edit.after === newText && edit.before === oldText) return edit.range;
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
