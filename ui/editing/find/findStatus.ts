// The find bar's words: the position and the count, and what a replacement did.

const numbers = new Intl.NumberFormat("en");

export const NO_RESULTS = "No results";
export const COUNTING = "Counting…";

export interface CountState {
  /** Matches listed so far. */
  readonly total: number;
  /** Whether every match of the document is listed. */
  readonly complete: boolean;
  /** Whether there is a current match at all. */
  readonly hasCurrent: boolean;
  /** The current match's index among them, once the count has passed it. */
  readonly index: number | null;
}

/** "3 of 12"; while the count goes on, "3 of 40+" or "Counting…". */
export function statusText({ total, complete, hasCurrent, index }: CountState): string {
  if (!hasCurrent) return complete || total === 0 ? NO_RESULTS : COUNTING;
  const of = `${numbers.format(total)}${complete ? "" : "+"}`;
  if (index !== null) return `${numbers.format(index + 1)} of ${of}`;
  return complete ? `${of} ${total === 1 ? "match" : "matches"}` : COUNTING;
}

const matches = (count: number) => `${numbers.format(count)} ${count === 1 ? "match" : "matches"}`;

/** What a replacement did, for the bar: how many were replaced, and how many were left in kept parts. */
export function replacedNotice(replaced: number, kept: number): string {
  const parts: string[] = [];
  if (replaced > 0) parts.push(`Replaced ${matches(replaced)}.`);
  if (kept > 0) {
    parts.push(
      kept === 1
        ? "1 match in a part kept exactly as written was left alone: edit it in Markdown mode."
        : `${matches(kept)} in parts kept exactly as written were left alone: edit them in Markdown mode.`,
    );
  }
  return parts.join(" ");
}
