import { isolateHistory } from "@codemirror/commands";
import { RangeSetBuilder, StateEffect, type Text } from "@codemirror/state";
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import type { FindTarget, ReplaceOutcome, Replacement } from "../find/findTarget";
import { type Corpus, type Match, type MatchList, matchesBetween } from "../find/matchScan";

// The find bar over the source editor: the whole text is one segment, and
// the matches in view are highlighted.

const showMatches = StateEffect.define<{ readonly list: MatchList | null; readonly current: Match | null }>();

const MATCH = Decoration.mark({ class: "find-match" });
const CURRENT = Decoration.mark({ class: "find-match find-match-current" });

/** Highlights the listed matches that are in view; a long note has many more than are ever drawn. */
export const matchHighlighter = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet = Decoration.none;
    private list: MatchList | null = null;
    private current: Match | null = null;
    /** The list is of the document before an edit: its highlights are mapped until a new one comes. */
    private stale = false;

    update(update: ViewUpdate) {
      const shown = update.transactions.flatMap((tr) => tr.effects.filter((effect) => effect.is(showMatches))).pop();
      if (shown) {
        ({ list: this.list, current: this.current } = shown.value);
        this.stale = false;
        this.decorations = this.build(update.view);
      } else if (update.docChanged) {
        this.stale = true;
        this.decorations = this.decorations.map(update.changes);
      } else if (update.viewportChanged && !this.stale) {
        this.decorations = this.build(update.view);
      }
    }

    private build(view: EditorView): DecorationSet {
      const { list, current } = this;
      const builder = new RangeSetBuilder<Decoration>();
      // The current match shows before the count has reached it.
      let currentDrawn = !current;
      const drawCurrentBefore = (position: number) => {
        if (currentDrawn || current!.from > position) return;
        builder.add(current!.from, current!.to, CURRENT);
        currentDrawn = true;
      };
      let next = 0;
      for (const { from, to } of list ? view.visibleRanges : []) {
        const [first, end] = matchesBetween(list!, from, to);
        for (let index = Math.max(first, next); index < end; index++) {
          const start = list!.froms[index];
          drawCurrentBefore(start);
          if (start !== current?.from) builder.add(start, list!.tos[index], MATCH);
        }
        next = Math.max(next, end);
      }
      drawCurrentBefore(Number.POSITIVE_INFINITY);
      return builder.finish();
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

export class SourceFindTarget implements FindTarget {
  private searched: { doc: Text; corpus: Corpus } | null = null;

  constructor(private readonly view: EditorView) {}

  corpus(): Corpus {
    const doc = this.view.state.doc;
    if (this.searched?.doc !== doc) this.searched = { doc, corpus: [{ text: doc.toString(), from: 0 }] };
    return this.searched.corpus;
  }

  selection(): Match {
    const { from, to } = this.view.state.selection.main;
    return { from, to };
  }

  selectedLine(): string {
    const { state } = this.view;
    const { from, to } = state.selection.main;
    if (from === to || state.doc.lineAt(from).number !== state.doc.lineAt(to).number) return "";
    return state.sliceDoc(from, to);
  }

  show(list: MatchList | null, current: Match | null, reveal = false): void {
    const shown = showMatches.of({ list, current });
    if (!reveal || !current) {
      this.view.dispatch({ effects: shown });
      return;
    }
    this.view.dispatch({
      selection: { anchor: current.from, head: current.to },
      effects: [shown, EditorView.scrollIntoView(current.from, { y: "nearest", yMargin: 60 })],
      userEvent: "select.search",
    });
  }

  editable(): boolean {
    return this.view.state.facet(EditorView.editable);
  }

  replace(replacements: readonly Replacement[]): ReplaceOutcome {
    this.view.dispatch({
      changes: replacements.map(({ from, to, insert }) => ({ from, to, insert })),
      annotations: isolateHistory.of("full"),
      userEvent: "input.replace",
    });
    return { replaced: replacements.length, kept: 0 };
  }

  focus(): void {
    this.view.focus();
  }

  contains(node: globalThis.Node): boolean {
    return this.view.dom.contains(node);
  }
}
