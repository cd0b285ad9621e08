import { closeHistory } from "@milkdown/kit/prose/history";
import type { Node } from "@milkdown/kit/prose/model";
import { type EditorState, Plugin, PluginKey, TextSelection } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet, type EditorView } from "@milkdown/kit/prose/view";
import type { FindTarget, ReplaceOutcome, Replacement } from "../find/findTarget";
import { type Corpus, type Match, type MatchList, matchesBetween, type Segment } from "../find/matchScan";
import { drawnRangeOf } from "./offscreenBlocks";
import type { DrawnRange } from "./viewportFollower";
import { scrollParentOf } from "./viewportFollower";

// The find bar over the visual editor. Each paragraph, heading, cell or code
// block is searched on its own; its text has one character per document
// position (a line break "\n", an image or other inline node U+FFFC), so an
// offset in it is a position. A long note's blocks far from the viewport are
// drawn as boxes: their matches count and are reached (selecting one draws
// its block), and only the drawn ones are highlighted.

interface Shown {
  readonly list: MatchList | null;
  readonly current: Match | null;
}

interface Highlights extends Shown {
  /** The list is of the document before an edit: its highlights are mapped until a new one comes. */
  readonly stale: boolean;
  readonly range: DrawnRange | null;
  readonly decorations: DecorationSet;
}

const findKey = new PluginKey<Highlights>("fernleaf-find");

const NONE: Highlights = { list: null, current: null, stale: false, range: null, decorations: DecorationSet.empty };
const MATCH = { class: "find-match" };
const CURRENT = { class: "find-match find-match-current" };

function highlighted(doc: Node, { list, current }: Shown, range: DrawnRange | null): Highlights {
  const decorations: Decoration[] = [];
  if (list) {
    const [first, end] = range ? matchesBetween(list, range.from, range.to) : [0, list.count];
    for (let index = first; index < end; index++) {
      const from = list.froms[index];
      if (from !== current?.from) decorations.push(Decoration.inline(from, list.tos[index], MATCH));
    }
  }
  // The current match's block is drawn (it is selected) even outside the range.
  if (current) decorations.push(Decoration.inline(current.from, current.to, CURRENT));
  return { list, current, stale: false, range, decorations: DecorationSet.create(doc, decorations) };
}

const sameRange = (a: DrawnRange | null, b: DrawnRange | null) => a === b || (!!a && !!b && a.from === b.from && a.to === b.to);

/** Must come after the plugin that draws a long note's far blocks as boxes: it reads what that one draws. */
export function findHighlightPlugin(): Plugin<Highlights> {
  return new Plugin<Highlights>({
    key: findKey,
    state: {
      init: () => NONE,
      apply: (tr, value, _old, state: EditorState) => {
        const shown = tr.getMeta(findKey) as Shown | undefined;
        const range = drawnRangeOf(state);
        if (shown) return highlighted(tr.doc, shown, range);
        if (tr.docChanged) return { ...value, stale: true, decorations: value.decorations.map(tr.mapping, tr.doc) };
        if (!value.stale && !sameRange(range, value.range)) return highlighted(tr.doc, value, range);
        return value;
      },
    },
    props: {
      decorations: (state) => findKey.getState(state)?.decorations,
    },
  });
}

function leafText(node: Node): string {
  return node.type.name === "hardbreak" ? "\n" : "\uFFFC";
}

/** The searched text of a top-level block: its textblocks, with their offsets from the block's position. */
function blockSegments(block: Node): Segment[] {
  const textOf = (textblock: Node) => textblock.textBetween(0, textblock.content.size, "", leafText);
  if (block.isTextblock) return [{ text: textOf(block), from: 1 }];
  const segments: Segment[] = [];
  block.descendants((node, position) => {
    if (!node.isTextblock) return true;
    // `position` counts from inside the block; the text starts inside the textblock.
    segments.push({ text: textOf(node), from: position + 2 });
    return false;
  });
  return segments;
}

// Nodes never change in place: a block's segments are found once, however often the note is searched.
const segmentsOfBlock = new WeakMap<Node, readonly Segment[]>();

export class VisualFindTarget implements FindTarget {
  private searched: { doc: Node; corpus: Corpus } | null = null;

  /**
   * `kept` tells the top-level blocks kept exactly as written, where nothing
   * is replaced; `whole` makes sure the editor holds the whole note first.
   */
  constructor(
    private readonly view: EditorView,
    private readonly kept: (block: Node) => boolean,
    private readonly whole: () => void = () => undefined,
  ) {}

  corpus(): Corpus {
    this.whole();
    const doc = this.view.state.doc;
    if (this.searched?.doc === doc) return this.searched.corpus;
    const corpus: Segment[] = [];
    doc.forEach((block, offset) => {
      let segments = segmentsOfBlock.get(block);
      if (!segments) {
        segments = blockSegments(block);
        segmentsOfBlock.set(block, segments);
      }
      for (const { text, from } of segments) corpus.push({ text, from: offset + from });
    });
    this.searched = { doc, corpus };
    return corpus;
  }

  selection(): Match {
    const { from, to } = this.view.state.selection;
    return { from, to };
  }

  selectedLine(): string {
    const { selection, doc } = this.view.state;
    if (selection.empty || !selection.$from.sameParent(selection.$to)) return "";
    const text = doc.textBetween(selection.from, selection.to, "", leafText);
    return text.includes("\n") ? "" : text;
  }

  show(list: MatchList | null, current: Match | null, reveal = false): void {
    const { view } = this;
    const tr = view.state.tr.setMeta(findKey, { list, current } satisfies Shown);
    // Selecting it draws its block, if it was a box.
    if (reveal && current) tr.setSelection(TextSelection.create(view.state.doc, current.from, current.to));
    view.dispatch(tr);
    if (reveal && current) this.scrollTo(current);
  }

  private scrollTo(match: Match): void {
    const { view } = this;
    const scroller = scrollParentOf(view.dom);
    if (!scroller) return;
    const area = scroller.getBoundingClientRect();
    const { top, bottom } = view.coordsAtPos(match.from);
    const margin = Math.min(60, area.height / 4);
    if (top >= area.top + margin && bottom <= area.bottom - margin) return;
    // A third of the way down, as a person reading on would have it.
    scroller.scrollTop += top - (area.top + area.height / 3);
  }

  editable(): boolean {
    return this.view.editable;
  }

  replace(replacements: readonly Replacement[]): ReplaceOutcome {
    const { state } = this.view;
    const tr = state.tr;
    let kept = 0;
    // From the last, so that each position is still the one the match was found at.
    for (let index = replacements.length - 1; index >= 0; index--) {
      const { from, to, insert } = replacements[index];
      if (this.kept(state.doc.child(state.doc.resolve(from).index(0)))) {
        kept++;
        continue;
      }
      tr.insertText(insert, from, to);
    }
    const replaced = replacements.length - kept;
    // Its own undo step, not merged with typing just before it.
    if (replaced > 0) this.view.dispatch(closeHistory(tr));
    return { replaced, kept };
  }

  focus(): void {
    this.view.focus();
  }

  contains(node: globalThis.Node): boolean {
    return this.view.dom.contains(node);
  }
}
