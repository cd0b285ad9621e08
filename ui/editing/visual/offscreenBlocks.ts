import type { Node, NodeType, Schema } from "@milkdown/kit/prose/model";
import { DOMSerializer } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from "@milkdown/kit/prose/state";
import {
  Decoration,
  DecorationSet,
  type EditorView,
  type NodeView,
  type NodeViewConstructor,
} from "@milkdown/kit/prose/view";
import { afterNextFrame } from "../afterNextFrame";
import { replacedBlocks } from "./replacedBlocks";

// The web view's editing, layout and painting all grow with the text inside
// the editable element, not with the number of its blocks: on a long note that
// cost outweighs the keystroke. So a long note's top-level blocks far from the
// viewport are drawn as empty boxes of the height they had (or an estimate),
// and are drawn in full again as they come near the viewport. The document,
// and so what is saved, copied or undone, is untouched: only its drawing is.

/** A note at least this long (in document positions, about characters) draws only the blocks near the viewport. */
export const OFFSCREEN_FROM_SIZE = 100_000;
/** Before the viewport is known (a new note): how many blocks are drawn from the top. */
const FIRST_DRAWN_BLOCKS = 100;
/** At least this many blocks are drawn above and below the viewport. */
const MIN_MARGIN_BLOCKS = 20;
const BOX_CLASS = "offscreen-block";
/** More new top-level blocks than this in one change redraw from the ranges instead. */
const MAX_NEW_DRAWN = 200;

interface OffscreenState {
  readonly enabled: boolean;
  /** Positions: the top-level blocks overlapping [from, to) are drawn. */
  readonly from: number;
  readonly to: number;
  /** A node decoration on every top-level block drawn in full; the others are boxes. */
  readonly drawn: DecorationSet;
  /**
   * What the editor is given: a decoration on each block whose drawing the
   * last transaction changed, so that the editor asks its view again. (Giving
   * it every drawn block would make each update walk them all.)
   */
  readonly flipped: DecorationSet;
}

interface Range {
  readonly from: number;
  readonly to: number;
}

interface Flip {
  readonly drawnBlock: boolean;
}

export const offscreenKey = new PluginKey<OffscreenState>("fernleaf-offscreen-blocks");

const DISABLED: OffscreenState = {
  enabled: false,
  from: 0,
  to: 0,
  drawn: DecorationSet.empty,
  flipped: DecorationSet.empty,
};
const DRAWN: Flip = { drawnBlock: true };
const BOXED: Flip = { drawnBlock: false };

function blockDecoration(start: number, block: Node, spec: Flip = DRAWN): Decoration {
  return Decoration.node(start, start + block.nodeSize, {}, spec);
}

/** The top-level blocks overlapping `range`, and those holding either end of the selection. */
export function drawnFor(doc: Node, range: Range, selection: Selection): DecorationSet {
  const drawn: Decoration[] = [];
  doc.forEach((block, start) => {
    const end = start + block.nodeSize;
    const near = end > range.from && start < range.to;
    const selected = touches(start, end, selection.from) || touches(start, end, selection.to);
    if (near || selected) drawn.push(blockDecoration(start, block));
  });
  return DecorationSet.create(doc, drawn);
}

function touches(start: number, end: number, position: number): boolean {
  return position >= start && position <= end;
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
  const wanted = new Set<number>();
  for (let index = first; index < end; index++) wanted.add(index);
  for (const position of [selection.from, selection.to]) {
    const at = doc.resolve(position);
    wanted.add(Math.min(at.index(0), doc.childCount - 1));
    // A position between two blocks touches both.
    if (at.depth === 0 && at.index(0) > 0) wanted.add(at.index(0) - 1);
  }
  const added: Decoration[] = [];
  for (const index of wanted) {
    const start = positionOfBlock(doc, index);
    const block = doc.child(index);
    if (!isDrawnAt(drawn, start, block)) added.push(blockDecoration(start, block));
  }
  if (added.length === 0) return { ...state, drawn, flipped: DecorationSet.empty };
  return { ...state, drawn: drawn.add(doc, added), flipped: DecorationSet.create(doc, added) };
}

function aroundSelection(doc: Node, selection: Selection): Range {
  const head = doc.resolve(selection.head).index(0);
  const first = Math.max(0, head - FIRST_DRAWN_BLOCKS / 2);
  return { from: positionOfBlock(doc, first), to: positionOfBlock(doc, first + FIRST_DRAWN_BLOCKS) };
}

function clampRange(range: Range, doc: Node): Range {
  const size = doc.content.size;
  return { from: Math.min(range.from, size), to: Math.min(range.to, size) };
}

function initialState(state: EditorState, remembered: Range | null): OffscreenState {
  if (state.doc.content.size < OFFSCREEN_FROM_SIZE) return DISABLED;
  const range = clampRange(remembered ?? { from: 0, to: positionOfBlock(state.doc, FIRST_DRAWN_BLOCKS) }, state.doc);
  return { ...DISABLED, enabled: true, ...range, drawn: drawnFor(state.doc, range, state.selection) };
}

function applyTransaction(tr: Transaction, value: OffscreenState, state: EditorState): OffscreenState {
  if (!value.enabled) return value;
  const asked = tr.getMeta(offscreenKey) as Range | undefined;
  if (!tr.docChanged && !tr.selectionSet && !asked) {
    return value.flipped === DecorationSet.empty ? value : { ...value, flipped: DecorationSet.empty };
  }
  const before = tr.docChanged ? value.drawn.map(tr.mapping, tr.doc) : value.drawn;
  const redraw = (range: Range): OffscreenState => {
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

/** What the last transaction said of a block's drawing, if anything. */
function flipOf(decorations: readonly Decoration[]): boolean | undefined {
  for (const decoration of decorations) {
    const spec = decoration.spec as Partial<Flip>;
    if (typeof spec.drawnBlock === "boolean") return spec.drawnBlock;
  }
  return undefined;
}

interface BlockBox {
  readonly height: number;
  readonly marginTop: number;
  readonly marginBottom: number;
}

/** Sizes for boxes: measured where a block was drawn, estimated from its text where it never was. */
class BoxSizes {
  private readonly measured = new WeakMap<Node, BlockBox>();
  private metrics: { lineHeight: number; charWidth: number; width: number } | null = null;

  remember(node: Node, dom: HTMLElement): void {
    if (dom.classList.contains(BOX_CLASS) || !dom.isConnected) return;
    const style = getComputedStyle(dom);
    const height = dom.getBoundingClientRect().height;
    if (!(height > 0)) return;
    this.measured.set(node, {
      height,
      marginTop: parseFloat(style.marginTop) || 0,
      marginBottom: parseFloat(style.marginBottom) || 0,
    });
  }

  of(node: Node, view: EditorView): BlockBox {
    return this.measured.get(node) ?? this.estimate(node, view);
  }

  private estimate(node: Node, view: EditorView): BlockBox {
    const { lineHeight, charWidth, width } = this.layoutMetrics(view.dom);
    const charsPerLine = Math.max(20, Math.floor(width / charWidth));
    let lines = 0;
    const count = (textblock: Node) => {
      if (textblock.type.spec.code) {
        lines += textblock.textContent.split("\n").length;
      } else {
        lines += Math.max(1, Math.ceil(textblock.textContent.length / charsPerLine));
      }
      // The gap between paragraphs, items and rows.
      lines += 0.6;
    };
    if (node.isTextblock) count(node);
    else node.descendants((child) => (child.isTextblock ? (count(child), false) : true));
    const box = { height: Math.max(1, lines) * lineHeight, marginTop: 0, marginBottom: 0 };
    this.measured.set(node, box);
    return box;
  }

  /** The editor's line height, a typical character's width and its width, once it is laid out. */
  private layoutMetrics(dom: HTMLElement) {
    if (this.metrics) return this.metrics;
    const laidOut = dom.isConnected && dom.clientWidth > 0;
    const style = laidOut ? getComputedStyle(dom) : null;
    const fontSize = parseFloat(style?.fontSize ?? "") || 16;
    const lineHeight = parseFloat(style?.lineHeight ?? "") || fontSize * 1.6;
    const metrics = { lineHeight, charWidth: fontSize * 0.5, width: laidOut ? dom.clientWidth : 700 };
    if (laidOut) this.metrics = metrics;
    return metrics;
  }
}

/** The empty box that stands for a block away from the viewport. */
class BoxView implements NodeView {
  readonly dom: HTMLElement;

  constructor(box: BlockBox) {
    this.dom = document.createElement("div");
    this.dom.className = BOX_CLASS;
    this.dom.setAttribute("contenteditable", "false");
    this.dom.setAttribute("aria-hidden", "true");
    this.dom.style.height = `${box.height}px`;
    this.dom.style.margin = `${box.marginTop}px 0 ${box.marginBottom}px`;
  }

  update(_node: Node, decorations: readonly Decoration[]): boolean {
    return flipOf(decorations) !== true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/** A top-level block drawn as the editor would draw it, which gives way to a box when it leaves the viewport. */
function drawnBlock(
  node: Node,
  view: EditorView,
  getPos: () => number | undefined,
  decorations: readonly Decoration[],
  innerDecorations: Parameters<NodeViewConstructor>[4],
  own: NodeViewConstructor | undefined,
): NodeView {
  let current = node;
  const keep = (next: Node, nextDecorations: readonly Decoration[]) => {
    if (flipOf(nextDecorations) === false || !next.sameMarkup(current)) return false;
    current = next;
    return true;
  };
  if (own) {
    const inner = own(node, view, getPos, decorations, innerDecorations);
    const update = inner.update?.bind(inner);
    inner.update = (next, nextDecorations, nextInner) =>
      update ? flipOf(nextDecorations) !== false && update(next, nextDecorations, nextInner) : keep(next, nextDecorations);
    return inner;
  }
  const { dom, contentDOM } = DOMSerializer.renderSpec(document, node.type.spec.toDOM!(node));
  return { dom, contentDOM, update: keep };
}

/** The scrolling element the editor sits in. */
function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const { overflowY } = getComputedStyle(at);
    if (overflowY === "auto" || overflowY === "scroll") return at;
  }
  return null;
}

/** Indices of the first and last top-level blocks in the scroller's viewport, or null without layout. */
function visibleBlocks(view: EditorView, scroller: HTMLElement): [number, number] | null {
  try {
    const area = scroller.getBoundingClientRect();
    const content = view.dom.getBoundingClientRect();
    const top = Math.max(area.top, content.top) + 1;
    const bottom = Math.min(area.bottom, content.bottom) - 1;
    if (!(bottom > top)) return null;
    const left = Math.min(Math.max(content.left + 8, area.left + 1), area.right - 1);
    const first = view.posAtCoords({ left, top });
    const last = view.posAtCoords({ left, top: bottom });
    if (!first || !last) return null;
    const { doc } = view.state;
    const index = (position: number) => Math.min(doc.resolve(position).index(0), doc.childCount - 1);
    return [index(first.pos), index(last.pos)];
  } catch {
    // No layout to ask (a page not drawn yet).
    return null;
  }
}

function positionOfBlock(doc: Node, index: number): number {
  return index >= doc.childCount ? doc.content.size : doc.resolve(0).posAtIndex(index, 0);
}

/** Keeps the blocks near the viewport drawn as the note scrolls, changes or resizes. */
class ViewportFollower {
  private scheduled = false;
  private destroyed = false;
  private readonly scroller: HTMLElement | null;
  private readonly resizes: ResizeObserver | null;
  private readonly onScroll = () => this.follow();

  constructor(
    private readonly view: EditorView,
    private readonly sizes: BoxSizes,
    private readonly remember: (range: Range) => void,
  ) {
    this.scroller = scrollParentOf(view.dom);
    this.scroller?.addEventListener("scroll", this.onScroll, { passive: true });
    this.resizes = typeof ResizeObserver === "function" ? new ResizeObserver(() => this.schedule()) : null;
    if (this.scroller) this.resizes?.observe(this.scroller);
    this.schedule();
  }

  schedule(): void {
    if (this.scheduled) return;
    this.scheduled = true;
    afterNextFrame(() => {
      this.scheduled = false;
      this.follow();
    });
  }

  destroy(): void {
    this.destroyed = true;
    this.scroller?.removeEventListener("scroll", this.onScroll);
    this.resizes?.disconnect();
  }

  /** Moves the drawn range when the viewport has come near either end of it. */
  private follow(): void {
    const state = offscreenKey.getState(this.view.state);
    if (this.destroyed || !this.scroller || !state?.enabled) return;
    // Redrawing under an input method's composition would end it: later.
    if (this.view.composing) return this.schedule();
    const visible = visibleBlocks(this.view, this.scroller);
    if (!visible) return;
    const { doc } = this.view.state;
    const [first, last] = visible;
    const margin = Math.max(MIN_MARGIN_BLOCKS, last - first + 1);
    const drawnFirst = doc.resolve(state.from).index(0);
    const end = doc.resolve(state.to);
    // A range end between two blocks stops before the second; inside a block it takes it.
    const drawnEnd = end.depth === 0 ? end.index(0) : end.index(0) + 1;
    const roomAbove = drawnFirst === 0 ? Infinity : first - drawnFirst;
    const roomBelow = drawnEnd >= doc.childCount ? Infinity : drawnEnd - last - 1;
    // Far more drawn than the viewport needs (after a large change) is as bad as too little.
    const tooMany = drawnEnd - drawnFirst > 2 * (last - first + 1 + 2 * margin);
    if (roomAbove >= margin / 2 && roomBelow >= margin / 2 && !tooMany) return;

    const wantFirst = Math.max(0, first - margin);
    const wantEnd = Math.min(doc.childCount, last + 1 + margin);
    // Blocks about to become boxes keep the height they are drawn with.
    for (let index = drawnFirst; index < Math.min(drawnEnd, doc.childCount); index++) {
      if (index >= wantFirst && index < wantEnd) continue;
      const dom = this.view.nodeDOM(positionOfBlock(doc, index));
      if (dom instanceof HTMLElement) this.sizes.remember(doc.child(index), dom);
    }
    // The first visible block stays where it is on the screen.
    const anchor = positionOfBlock(doc, first);
    const anchorTop = () => (this.view.nodeDOM(anchor) as HTMLElement | null)?.getBoundingClientRect().top;
    const before = anchorTop();
    const range = { from: positionOfBlock(doc, wantFirst), to: positionOfBlock(doc, wantEnd) };
    this.remember(range);
    this.view.dispatch(this.view.state.tr.setMeta(offscreenKey, range).setMeta("addToHistory", false));
    const after = anchorTop();
    if (before !== undefined && after !== undefined && after !== before) this.scroller.scrollTop += after - before;
  }
}

/**
 * The plugin, with a view for every block type of `schema`: top-level blocks
 * of a long note become boxes away from the viewport; every other block is
 * drawn by whatever would draw it without this plugin.
 */
export function offscreenBlocksPlugin(schema: Schema): Plugin<OffscreenState> {
  let remembered: Range | null = null;
  let follower: ViewportFollower | null = null;
  const sizes = new BoxSizes();
  const self: Plugin<OffscreenState> = new Plugin<OffscreenState>({
    key: offscreenKey,
    state: {
      init: (_config, state) => initialState(state, remembered),
      apply: (tr, value, _old, state) => applyTransaction(tr, value, state),
    },
    props: {
      decorations: (state) => offscreenKey.getState(state)?.flipped,
      nodeViews: blockViews(schema, () => self),
      handleKeyDown: (editorView, event) => jumpToEnd(editorView, event),
    },
    view: (editorView) => {
      follower = new ViewportFollower(editorView, sizes, (range) => (remembered = range));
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
        const topLevel = state?.enabled && position !== undefined && editorView.state.doc.resolve(position).depth === 0;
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
