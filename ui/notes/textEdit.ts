// An edit as a value, travelling with the draft it made: the views that
// follow the draft take the changed range from it instead of searching the
// whole text for it.

export interface ChangedRange {
  /** Where the texts start to differ. */
  readonly from: number;
  /** End of the differing part in the old text. */
  readonly toOld: number;
  /** End of the differing part in the new text. */
  readonly toNew: number;
}

/** `after` is `before` with `range` replaced. */
export interface TextEdit {
  readonly before: string;
  readonly after: string;
  readonly range: ChangedRange;
}
