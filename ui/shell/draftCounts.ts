// The footer's counts for a normalised draft.

const WHITE_SPACE_RUN = /\p{White_Space}+/u;
const EDGE_WHITE_SPACE = /^\p{White_Space}+|\p{White_Space}+$/gu;

/** Pieces between runs of Unicode white space; Markdown marks count as words. */
export function wordCount(text: string): number {
  const trimmed = text.replace(EDGE_WHITE_SPACE, "");
  return trimmed === "" ? 0 : trimmed.split(WHITE_SPACE_RUN).length;
}

/** UTF-16 code units, line breaks included. */
export function characterCount(text: string): number {
  return text.length;
}
