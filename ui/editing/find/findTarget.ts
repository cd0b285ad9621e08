import type { Corpus, Match, MatchList } from "./matchScan";

/** One match's replacement: [from, to) of the document becomes `insert`. */
export interface Replacement {
  readonly from: number;
  readonly to: number;
  readonly insert: string;
}

export interface ReplaceOutcome {
  readonly replaced: number;
  /** Matches left alone because they lie in a part of the note the editor keeps exactly as written. */
  readonly kept: number;
}

/** What the find bar needs of an editor. Positions are the editor's own. */
export interface FindTarget {
  /** The document's text to search; cheap to ask again while the document is the same. */
  corpus(): Corpus;
  /** The selection's ends. */
  selection(): Match;
  /** The selected text, when the selection lies within one line. */
  selectedLine(): string;
  /**
   * Highlights the matches listed (null: none), `current` set apart; with
   * `reveal`, also selects `current` and scrolls it into view, without taking
   * the keyboard focus. One update of the editor.
   */
  show(list: MatchList | null, current: Match | null, reveal?: boolean): void;
  /** Whether the editor takes changes now. */
  editable(): boolean;
  /** Makes the replacements (in document order, not overlapping) as one step that one undo takes back. */
  replace(replacements: readonly Replacement[]): ReplaceOutcome;
  /** Gives the editor the keyboard focus. */
  focus(): void;
  /** Whether `node` is part of the editor's text area. */
  contains(node: Node): boolean;
}
