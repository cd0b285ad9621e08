import type { FindTarget, ReplaceOutcome, Replacement } from "../findTarget";
import type { Corpus, Match, MatchList } from "../matchScan";

/** An editor of plain text for the find bar's tests: one segment, a selection, and stretches kept as written. */
export class TextFindTarget implements FindTarget {
  selected: Match = { from: 0, to: 0 };
  shown: { list: MatchList | null; current: Match | null } = { list: null, current: null };
  isEditable = true;
  focused = false;
  /** Told of every change of the text, as an editor's update listener would be. */
  onChange: () => void = () => undefined;
  private searched: { text: string; corpus: Corpus } | null = null;

  constructor(
    public text: string,
    /** Stretches [from, to) whose matches are left alone on replace. */
    readonly kept: readonly Match[] = [],
  ) {}

  /** A change made in the editor itself. */
  type(text: string, caret = text.length): void {
    this.text = text;
    this.selected = { from: caret, to: caret };
    this.onChange();
  }

  corpus(): Corpus {
    if (this.searched?.text !== this.text) this.searched = { text: this.text, corpus: [{ text: this.text, from: 0 }] };
    return this.searched.corpus;
  }

  selection(): Match {
    return this.selected;
  }

  selectedLine(): string {
    const text = this.text.slice(this.selected.from, this.selected.to);
    return text.includes("\n") ? "" : text;
  }

  show(list: MatchList | null, current: Match | null, reveal = false): void {
    this.shown = { list: list && { ...list }, current };
    if (reveal && current) this.selected = current;
  }

  editable(): boolean {
    return this.isEditable;
  }

  replace(replacements: readonly Replacement[]): ReplaceOutcome {
    let kept = 0;
    let text = this.text;
    for (const { from, to, insert } of [...replacements].reverse()) {
      if (this.kept.some((stretch) => from >= stretch.from && to <= stretch.to)) {
        kept++;
        continue;
      }
      text = text.slice(0, from) + insert + text.slice(to);
    }
    if (text !== this.text) {
      this.text = text;
      this.onChange();
    }
    return { replaced: replacements.length - kept, kept };
  }

  focus(): void {
    this.focused = true;
  }

  contains(): boolean {
    return false;
  }
}
