import { afterNextFrame } from "../afterNextFrame";
import { FindBarStore, type FindField } from "./findBarStore";
import { Matcher, type FindQuery } from "./findQuery";
import { replacedNotice, statusText } from "./findStatus";
import type { FindKey } from "./findKeys";
import type { FindTarget, Replacement } from "./findTarget";
import {
  type Corpus,
  firstMatchFrom,
  lastMatchBefore,
  type Match,
  MatchCounter,
  segmentAt,
} from "./matchScan";

/** Time, and tasks for later. */
export interface Clock {
  now(): number;
  /** Runs `task` after `ms`; returns the cancelling. */
  after(ms: number, task: () => void): () => void;
  /** Runs `task` once the next frame is drawn; returns the cancelling. */
  afterFrame(task: () => void): () => void;
}

const realClock: Clock = {
  now: () => performance.now(),
  after: (ms, task) => {
    const id = setTimeout(task, ms);
    return () => clearTimeout(id);
  },
  afterFrame: (task) => {
    let cancelled = false;
    afterNextFrame(() => {
      if (!cancelled) task();
    });
    return () => {
      cancelled = true;
    };
  },
};

// Counting runs in slices this long with the window's other work between
// them, so that typing, in the bar or the editor, never waits for it.
const SLICE_MS = 8;
// The note's text is searched again this long after the last edit made in the editor.
const RECOUNT_AFTER_EDIT_MS = 150;
// Matches counted are highlighted at most this often: each showing is an update of the whole editor.
const SHOW_COUNTED_EVERY_MS = 100;

export const KEPT_MATCH_NOTICE =
  "This match is in a part kept exactly as written and was left alone: edit it in Markdown mode.";

const REGEXP_SYNTAX = /[\\^$.*+?()[\]{}|]/g;

/**
 * Find and replace in one editor, apart from React and from the editor's
 * kind: the bar's state, the current match, and the count that goes on in
 * the background. The editor is reached through its `FindTarget`.
 */
export class FindController {
  readonly store = new FindBarStore();
  private target: FindTarget | null = null;
  private matcher: Matcher | null = null;
  private corpus: Corpus = [];
  private counter: MatchCounter | null = null;
  private current: Match | null = null;
  /** Where typing in the find field searches from: the selection when the bar opened, then the last match moved to. */
  private anchor = 0;
  /** The document changed since it was last searched. */
  private stale = false;
  private cancelSlice: (() => void) | null = null;
  private cancelRecount: (() => void) | null = null;
  /** When the count's matches were last highlighted, and how many. */
  private shownAt = 0;
  private shownCount = 0;

  constructor(private readonly clock: Clock = realClock) {}

  private get state() {
    return this.store.getSnapshot();
  }

  /** The editor to search, once it exists; null when it is gone. */
  attach(target: FindTarget | null): void {
    this.stop();
    this.target = target;
    this.stale = true;
    if (target && this.state.open) this.search(false);
  }

  /** Opens the bar (with replace when asked), on the selected text if there is one, and gives its field the focus. */
  open(withReplace = false): void {
    const target = this.target;
    const selected = target?.selectedLine() ?? "";
    const query = selected ? { ...this.state.query, text: this.asQueryText(selected) } : this.state.query;
    const replaceOpen = withReplace || this.state.replaceOpen;
    const field: FindField = withReplace && query.text !== "" ? "replace" : "find";
    const searchAgain = !this.state.open || query !== this.state.query;
    this.store.patch({ open: true, replaceOpen, query, focus: { field }, notice: "" });
    if (!searchAgain) return;
    if (target) this.anchor = target.selection().from;
    this.search(true);
  }

  /** A find key pressed in the editor or the bar: next and previous open the bar when it is closed. */
  press(key: FindKey): void {
    if (key === "find" || key === "replace") this.open(key === "replace");
    else if (!this.state.open) this.open();
    else if (key === "next") this.next();
    else this.previous();
  }

  /** Whether `node` is part of the editor's text area. */
  editorContains(node: Node): boolean {
    return this.target?.contains(node) ?? false;
  }

  /** Closes the bar; the editor takes the focus back, with the current match selected. */
  close(): void {
    if (!this.state.open) return;
    this.stop();
    this.store.patch({ open: false, error: "", notice: "", status: "", focus: null });
    this.target?.show(null, null);
    this.target?.focus();
  }

  toggleReplace(): void {
    const replaceOpen = !this.state.replaceOpen;
    this.store.patch({ replaceOpen, focus: { field: replaceOpen ? "replace" : "find" } });
  }

  setQuery(changes: Partial<FindQuery>): void {
    this.store.patch({ query: { ...this.state.query, ...changes }, notice: "" });
    this.search(true);
  }

  setReplacement(replacement: string): void {
    this.store.patch({ replacement });
  }

  /** The editor's document changed: searched again shortly, or at once when the bar needs it. */
  documentChanged(): void {
    this.stale = true;
    if (!this.state.open) return;
    this.stopCounting();
    this.cancelRecount?.();
    this.cancelRecount = this.clock.after(RECOUNT_AFTER_EDIT_MS, () => {
      this.cancelRecount = null;
      if (this.stale && this.target) this.anchor = this.target.selection().from;
      this.search(false);
    });
  }

  next(): void {
    this.move(1);
  }

  previous(): void {
    this.move(-1);
  }

  /** Replaces the current match and moves to the next one; a match not selected (the caret moved) is first selected. */
  replace(): void {
    const target = this.target;
    if (!target || !target.editable() || !this.ready() || !this.matcher) return;
    const current = this.selectedMatch();
    if (!current) {
      this.next();
      return;
    }
    const segment = this.corpus[segmentAt(this.corpus, current.from)];
    const insert = this.matcher.replacement(segment.text, current.from - segment.from, this.state.replacement);
    const outcome = target.replace([{ from: current.from, to: current.to, insert }]);
    this.anchor = outcome.kept > 0 ? current.to : current.from + insert.length;
    this.store.patch({ notice: outcome.kept > 0 ? KEPT_MATCH_NOTICE : "" });
    this.search(true);
  }

  /** Replaces every match, in one step that one undo takes back; matches in kept parts are left and counted. */
  replaceAll(): void {
    const target = this.target;
    if (!target || !target.editable() || !this.ready() || !this.matcher) return;
    const replacements = everyReplacement(this.corpus, this.matcher, this.state.replacement);
    if (replacements.length === 0) return;
    const outcome = target.replace(replacements);
    this.store.patch({ notice: replacedNotice(outcome.replaced, outcome.kept) });
    this.anchor = target.selection().from;
    this.search(false);
  }

  /** Stops counting; the bar is gone with the editor. */
  destroy(): void {
    this.stop();
    this.target = null;
  }

  /** The selected text as the find field takes it: escaped when the query is a regular expression. */
  private asQueryText(selected: string): string {
    return this.state.query.regexp ? selected.replace(REGEXP_SYNTAX, "\\$&") : selected;
  }

  /** Whether there is something to find, in a document searched since it last changed. */
  private ready(): boolean {
    if (!this.state.open || !this.target) return false;
    if (this.stale) {
      this.anchor = this.target.selection().from;
      this.search(false);
    }
    return this.matcher !== null;
  }

  private move(direction: 1 | -1): void {
    if (!this.ready() || !this.matcher || !this.target) return;
    // From the current match while it is selected; from wherever the person put the caret since.
    const current = this.selectedMatch();
    const found = current ? this.stepFrom(current, direction) : this.firstFrom(this.target.selection().from, direction);
    this.current = found;
    if (found) {
      this.anchor = found.from;
      this.target.show(this.counter!.list(), found, true);
    }
    this.showStatus();
  }

  /** The current match, when it is what the editor has selected. */
  private selectedMatch(): Match | null {
    const current = this.current;
    const selection = this.target?.selection();
    return current && selection && selection.from === current.from && selection.to === current.to ? current : null;
  }

  private firstFrom(position: number, direction: 1 | -1): Match | null {
    const matcher = this.matcher!;
    return direction > 0 ? firstMatchFrom(this.corpus, matcher, position) : lastMatchBefore(this.corpus, matcher, position);
  }

  /** The match after or before `current`: from the count where it has got that far, else searched for. */
  private stepFrom(current: Match, direction: 1 | -1): Match | null {
    const counter = this.counter!;
    const index = counter.indexOf(current);
    const list = counter.list();
    const at = (i: number): Match => ({ from: list.froms[i], to: list.tos[i] });
    if (index !== null) {
      const wanted = index + direction;
      if (wanted >= 0 && wanted < list.count) return at(wanted);
      if (counter.done && list.count > 0) return at(direction > 0 ? 0 : list.count - 1);
    }
    return this.firstFrom(direction > 0 ? current.to : current.from, direction);
  }

  /** Searches the document from the anchor; the count starts over in the background. */
  private search(reveal: boolean): void {
    this.stop();
    const compiled = Matcher.of(this.state.query);
    const target = this.target;
    if (compiled === null || "error" in compiled || !target) {
      this.matcher = null;
      this.current = null;
      this.counter = null;
      target?.show(null, null);
      this.store.patch({ status: "", error: compiled && "error" in compiled ? compiled.error : "" });
      return;
    }
    this.matcher = compiled;
    this.corpus = target.corpus();
    this.stale = false;
    this.counter = new MatchCounter(this.corpus, compiled);
    this.current = firstMatchFrom(this.corpus, compiled, this.anchor);
    target.show(this.counter.list(), this.current, reveal);
    this.shownAt = this.clock.now();
    this.shownCount = 0;
    this.store.patch({ error: "" });
    this.showStatus();
    this.countOn(true);
  }

  /** Counts a slice later; the first once the frame showing the first match is drawn. */
  private countOn(first = false): void {
    const counter = this.counter;
    if (!counter || counter.done) return;
    const later = (task: () => void) => (first ? this.clock.afterFrame(task) : this.clock.after(0, task));
    this.cancelSlice = later(() => {
      this.cancelSlice = null;
      if (counter !== this.counter) return;
      const done = counter.run(this.clock.now() + SLICE_MS, () => this.clock.now());
      const due = done || this.clock.now() - this.shownAt >= SHOW_COUNTED_EVERY_MS;
      if (due && counter.list().count !== this.shownCount) {
        this.target?.show(counter.list(), this.current);
        this.shownAt = this.clock.now();
        this.shownCount = counter.list().count;
      }
      this.showStatus();
      this.countOn();
    });
  }

  private showStatus(): void {
    const counter = this.counter;
    if (!counter || !this.matcher) return;
    const list = counter.list();
    const status = statusText({
      total: list.count,
      complete: counter.done,
      hasCurrent: this.current !== null,
      index: this.current ? counter.indexOf(this.current) : null,
    });
    if (status !== this.state.status) this.store.patch({ status });
  }

  private stopCounting(): void {
    this.cancelSlice?.();
    this.cancelSlice = null;
  }

  private stop(): void {
    this.stopCounting();
    this.cancelRecount?.();
    this.cancelRecount = null;
  }
}

/** Every match of `corpus` with what replaces it, in document order. */
function everyReplacement(corpus: Corpus, matcher: Matcher, template: string): Replacement[] {
  const replacements: Replacement[] = [];
  for (const { text, from } of corpus) {
    let found = matcher.next(text, 0);
    while (found) {
      const [start, end] = found;
      replacements.push({ from: from + start, to: from + end, insert: matcher.replacement(text, start, template) });
      found = matcher.next(text, end);
    }
  }
  return replacements;
}
