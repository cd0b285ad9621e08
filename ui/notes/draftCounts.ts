import { changedRange, type TextEdit } from "./textChange";

// The footer's counts for a normalised draft. They run on every keystroke,
// so they walk the text once and build no substrings.

// Unicode White_Space: all of it lies in the Basic Multilingual Plane.
function isWhiteSpace(code: number): boolean {
  if (code <= 0x20) return code === 0x20 || (code >= 0x09 && code <= 0x0d);
  if (code < 0x85) return false;
  return (
    code === 0x85 ||
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000
  );
}

// Word starts in text[from, to): non-space characters after a space or at the start.
function wordStarts(text: string, from: number, to: number): number {
  let words = 0;
  let inWord = from > 0 && !isWhiteSpace(text.charCodeAt(from - 1));
  for (let i = from; i < to; i++) {
    const space = isWhiteSpace(text.charCodeAt(i));
    if (!space && !inWord) words++;
    inWord = !space;
  }
  return words;
}

/** Pieces between runs of Unicode white space; Markdown marks count as words. */
export function wordCount(text: string): number {
  return wordStarts(text, 0, text.length);
}

/**
 * The word count of a draft that changes a little at a time: only the changed
 * range, and the one character after it whose start may have changed, is
 * counted again, so a keystroke in a long note costs next to nothing.
 */
export class WordCounter {
  private text = "";
  private words = 0;

  /** `edit`, when given, spares the search for what changed. */
  count(text: string, edit: TextEdit | null = null): number {
    const range = changedRange(this.text, text, edit);
    if (range) {
      const { from, toOld, toNew } = range;
      this.words +=
        wordStarts(text, from, Math.min(toNew + 1, text.length)) -
        wordStarts(this.text, from, Math.min(toOld + 1, this.text.length));
      this.text = text;
    }
    return this.words;
  }
}

/** UTF-16 code units, line breaks included. */
export function characterCount(text: string): number {
  return text.length;
}
