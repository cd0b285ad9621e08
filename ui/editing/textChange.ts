// The one range where two texts differ, found by their common start and end.
// Large notes make this a hot path, so texts are compared in native chunks
// first and only the chunk that differs is walked character by character.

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

/** Null when the texts are equal. */
export function changedRange(oldText: string, newText: string): ChangedRange | null {
  if (oldText === newText) return null;
  const shorter = Math.min(oldText.length, newText.length);
  let from = commonPrefix(oldText, newText, shorter);
  const suffix = commonSuffix(oldText, newText, shorter - from);
  // Keep a surrogate pair whole on both sides of the change.
  if (from > 0 && isHighSurrogate(oldText.charCodeAt(from - 1))) from--;
  let toOld = oldText.length - suffix;
  let toNew = newText.length - suffix;
  if (toOld < oldText.length && isLowSurrogate(oldText.charCodeAt(toOld))) {
    toOld++;
    toNew++;
  }
  return { from, toOld, toNew };
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;
