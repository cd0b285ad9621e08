import type { Node, NodeType, Schema } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from "@milkdown/kit/prose/state";
import {
  Decoration,
  DecorationSet,
  type EditorView,
  type NodeView,
  type NodeViewConstructor,
} from "@milkdown/kit/prose/view";
import { BoxSizes, BOXED, BoxView, DRAWN, drawnBlock, flipOf, type Flip } from "./offscreenViews";
import { positionOfBlock, replacedBlocks, startsTopLevelBlock } from "./topLevelBlocks";
import { ViewportFollower, type DrawnRange } from "./viewportFollower";

// The web view's editing, layout and painting all grow with the text inside
// the editable element, not with the number of its blocks: on a long note that
// cost outweighs the keystroke. So a long note's top-level blocks far from the
// viewport are drawn as empty boxes of the height they had (or an estimate),
// and are drawn in full again as they come near the viewport. The document,
// and so what is saved, copied or undone, is untouched: only its drawing is.

/** A note at least this long (in document positions, about characters) draws only the blocks near the viewport. */
export const OFFSCREEN_FROM_SIZE = 100_000;
/** Before the viewport is known (a new note): how many blocks are drawn from the top. */
const FIRST_DRAWN_BLOCKS = 40;
/** More new top-level blocks than this in one change redraw from the ranges instead. */
const MAX_NEW_DRAWN = 200;
/**
 * Meta on a transaction that adds top-level blocks at the end of the note
 * which are not the person's work: they are drawn as boxes, and the drawn
 * stretch does not grow over them.
 */
export const ADDS_BOXED_BLOCKS = "fernleafAddsBoxedBlocks";

interface OffscreenState extends DrawnRange {
  readonly enabled: boolean;
  /** A node decoration on every top-level block drawn in full; the others are boxes. */
  readonly drawn: DecorationSet;
  /**
   * What the editor is given: a decoration on each block whose drawing the
   * last transaction changed, so that the editor asks its view again. (Giving
   * it every drawn block would make each update walk them all.)
   */
  readonly flipped: DecorationSet;
}

const offscreenKey = new PluginKey<OffscreenState>("fernleaf-offscreen-blocks");

const DISABLED: OffscreenState = {
  enabled: false,
  from: 0,
  to: 0,
  drawn: DecorationSet.empty,
  flipped: DecorationSet.empty,
};

/** The stretch of a long note drawn in full (besides the selection's blocks); null when the whole note is drawn. */
export function drawnRangeOf(state: EditorState): DrawnRange | null {
  const offscreen = offscreenKey.getState(state);
  return offscreen?.enabled ? { from: offscreen.from, to: offscreen.to } : null;
}

function blockDecoration(start: number, block: Node, spec: Flip = DRAWN): Decoration {
  return Decoration.node(start, start + block.nodeSize, {}, spec);
}

/** Indices of the top-level blocks holding either end of the selection (both neighbours of a position between two). */
function selectedBlocks(doc: Node, selection: Selection): Set<number> {
  const blocks = new Set<number>();
  for (const position of [selection.from, selection.to]) {
    const at = doc.resolve(position);
    blocks.add(Math.min(at.index(0), doc.childCount - 1));
    if (at.depth === 0 && at.index(0) > 0) blocks.add(at.index(0) - 1);
  }
  return blocks;
}

/** The top-level blocks overlapping `range`, and those holding either end of the selection. */
function drawnFor(doc: Node, range: DrawnRange, selection: Selection): DecorationSet {
  const selected = selectedBlocks(doc, selection);
  const drawn: Decoration[] = [];
  doc.forEach((block, start, index) => {
    const near = start + block.nodeSize > range.from && start < range.to;
    if (near || selected.has(index)) drawn.push(blockDecoration(start, block));
  });
  return DecorationSet.create(doc, drawn);
}

/** Whether the top-level block at `start` is drawn in full. */
function isDrawnAt(drawn: DecorationSet, start: number, block: Node): boolean {
  return drawn.find(start, start + block.nodeSize).some((decoration) => decoration.from === start);
}

/** Decorations on the blocks drawn in one set and not the other, saying which way they went. */
function flipsBetween(before: DecorationSet, after: DecorationSet, doc: Node): DecorationSet {
  const starts = (set: DecorationSet) => new Set(set.find().map((decoration) => decoration.from));
  const was = starts(before);
  const is = starts(after);
  const flips: Decoration[] = [];
  for (const start of is) if (!was.has(start)) flips.push(blockDecoration(start, doc.nodeAt(start)!, DRAWN));
  for (const start of was) {
    const block = doc.nodeAt(start);
    if (!is.has(start) && block) flips.push(blockDecoration(start, block, BOXED));
  }
  return flips.length > 0 ? DecorationSet.create(doc, flips) : DecorationSet.empty;
}

/** `state` with the top-level blocks [first, end) of `doc` and the selection's blocks drawn. */
function withDrawn(
  state: OffscreenState,
  drawn: DecorationSet,
  doc: Node,
  [first, end]: [number, number],
  selection: Selection,
): OffscreenState {
  const wanted = selectedBlocks(doc, selection);
  for (let index = first; index < end; index++) wanted.add(index);
  const added: Decoration[] = [];
  for (const index of wanted) {
    const start = positionOfBlock(doc, index);
    const block = doc.child(index);
    if (!isDrawnAt(drawn, start, block)) added.push(blockDecoration(start, block));
  }
  if (added.length === 0) return { ...state, drawn, flipped: DecorationSet.empty };
  return { ...state, drawn: drawn.add(doc, added), flipped: DecorationSet.create(doc, added) };
}

function aroundSelection(doc: Node, selection: Selection): DrawnRange {
  const head = doc.resolve(selection.head).index(0);
  const first = Math.max(0, head - FIRST_DRAWN_BLOCKS / 2);
  return { from: positionOfBlock(doc, first), to: positionOfBlock(doc, first + FIRST_DRAWN_BLOCKS) };
}

function clampRange(range: DrawnRange, doc: Node): DrawnRange {
  const size = doc.content.size;
  return { from: Math.min(range.from, size), to: Math.min(range.to, size) };
}

function initialState(state: EditorState, remembered: DrawnRange | null, longNote: boolean): OffscreenState {
  if (state.doc.content.size < OFFSCREEN_FROM_SIZE && !longNote) return DISABLED;
  const range = clampRange(remembered ?? { from: 0, to: positionOfBlock(state.doc, FIRST_DRAWN_BLOCKS) }, state.doc);
  return { ...DISABLED, enabled: true, ...range, drawn: drawnFor(state.doc, range, state.selection) };
}

function applyTransaction(tr: Transaction, value: OffscreenState, state: EditorState): OffscreenState {
  if (!value.enabled) return value;
  const asked = tr.getMeta(offscreenKey) as DrawnRange | undefined;
  if (!tr.docChanged && !tr.selectionSet && !asked) {
    return value.flipped === DecorationSet.empty ? value : { ...value, flipped: DecorationSet.empty };
  }
  const before = tr.docChanged ? value.drawn.map(tr.mapping, tr.doc) : value.drawn;
  if (tr.getMeta(ADDS_BOXED_BLOCKS)) {
    const kept = { from: tr.mapping.map(value.from, -1), to: tr.mapping.map(value.to, -1) };
    return { ...value, ...kept, drawn: before, flipped: DecorationSet.empty };
  }
  const redraw = (range: DrawnRange): OffscreenState => {
    const drawn = drawnFor(tr.doc, range, state.selection);
    return { ...value, ...range, drawn, flipped: flipsBetween(before, drawn, tr.doc) };
  };
  if (asked) return redraw(asked);
  const made = tr.docChanged ? replacedBlocks(tr.before, tr.doc) : ([0, 0] as [number, number]);
  // The mapped range may now span the whole change (an undone deletion of
  // everything): draw around the selection, where the view will scroll to.
  if (made[1] - made[0] > MAX_NEW_DRAWN) return redraw(aroundSelection(tr.doc, state.selection));
  const range = { from: tr.mapping.map(value.from, -1), to: tr.mapping.map(value.to, 1) };
  // Blocks a change made are drawn: they are where the user is working.
  return withDrawn({ ...value, ...range }, before, tr.doc, made, state.selection);
}

/**
 * The plugin, with a view for every block type of `schema`: top-level blocks
 * of a long note become boxes away from the viewport; every other block is
 * drawn by whatever would draw it without this plugin. `longNote` tells a
 * note that opens on its first blocks and grows long as the rest are added.
 */
export function offscreenBlocksPlugin(schema: Schema, longNote: () => boolean = () => false): Plugin<OffscreenState> {
  let remembered: DrawnRange | null = null;
  let follower: ViewportFollower | null = null;
  const sizes = new BoxSizes();
  const self: Plugin<OffscreenState> = new Plugin<OffscreenState>({
    key: offscreenKey,
    state: {
      init: (_config, state) => initialState(state, remembered, longNote()),
      apply: (tr, value, _old, state) => applyTransaction(tr, value, state),
    },
    props: {
      decorations: (state) => offscreenKey.getState(state)?.flipped,
      nodeViews: blockViews(schema, () => self),
      handleKeyDown: (editorView, event) => jumpToEnd(editorView, event),
    },
    view: (editorView) => {
      const drawn = () => {
        const state = offscreenKey.getState(editorView.state);
        return state?.enabled ? state : null;
      };
      const move = (range: DrawnRange) => {
        remembered = range;
        editorView.dispatch(editorView.state.tr.setMeta(offscreenKey, range).setMeta("addToHistory", false));
      };
      follower = new ViewportFollower(editorView, sizes, drawn, move);
      return {
        update: (updated, previous) => {
          if (offscreenKey.getState(updated.state)?.enabled && updated.state.doc !== previous.doc) follower?.schedule();
        },
        destroy: () => {
          follower?.destroy();
          follower = null;
        },
      };
    },
  });

  function blockViews(target: Schema, plugin: () => Plugin): Record<string, NodeViewConstructor> {
    const views: Record<string, NodeViewConstructor> = {};
    const blockTypes = Object.values(target.nodes).filter((type: NodeType) => type.isBlock && type !== target.topNodeType);
    for (const type of blockTypes) {
      views[type.name] = (node, editorView, getPos, decorations, innerDecorations) => {
        // Another plugin's view for this type, which PM would use without this one.
        const own = otherView(editorView, plugin(), type.name);
        const state = offscreenKey.getState(editorView.state);
        const position = getPos();
        const topLevel = state?.enabled && position !== undefined && startsTopLevelBlock(editorView.state.doc, position);
        if (!topLevel) {
          // Null asks the editor for its own drawing of the node.
          return own ? own(node, editorView, getPos, decorations, innerDecorations) : (null as unknown as NodeView);
        }
        const drawn = flipOf(decorations) ?? isDrawnAt(state.drawn, position, node);
        if (!drawn) return new BoxView(sizes.of(node, editorView));
        return drawnBlock(node, editorView, getPos, decorations, innerDecorations, own);
      };
    }
    return views;
  }

  return self;
}

function otherView(view: EditorView, self: Plugin, name: string): NodeViewConstructor | undefined {
  for (const plugin of view.state.plugins) {
    if (plugin === self) continue;
    const views = plugin.props.nodeViews as Record<string, NodeViewConstructor> | undefined;
    if (views?.[name]) return views[name];
  }
  return undefined;
}

/**
 * Ctrl+Home and Ctrl+End: the web view would only reach the first or last
 * drawn block, so the editor moves (or extends) the selection itself.
 */
function jumpToEnd(view: EditorView, event: KeyboardEvent): boolean {
  if (!offscreenKey.getState(view.state)?.enabled) return false;
  if (!(event.ctrlKey || event.metaKey) || event.altKey || (event.key !== "Home" && event.key !== "End")) return false;
  const { doc, selection } = view.state;
  const target = event.key === "Home" ? Selection.atStart(doc) : Selection.atEnd(doc);
  const next = event.shiftKey ? TextSelection.between(selection.$anchor, target.$head) : target;
  view.dispatch(view.state.tr.setSelection(next).scrollIntoView());
  return true;
}
