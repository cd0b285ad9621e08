import type { EditorView } from "@milkdown/kit/prose/view";
import { afterNextFrame } from "../afterNextFrame";
import type { BoxSizes } from "./offscreenViews";
import { positionOfBlock } from "./topLevelBlocks";

/** At least this many blocks are drawn above and below the viewport. */
const MIN_MARGIN_BLOCKS = 20;

/** Positions: the top-level blocks overlapping [from, to) are drawn. */
export interface DrawnRange {
  readonly from: number;
  readonly to: number;
}

/** The scrolling element the editor sits in. */
export function scrollParentOf(element: HTMLElement): HTMLElement | null {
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

/**
 * Keeps the blocks near the viewport drawn as the note scrolls, changes or
 * resizes: in the scroll event itself, so that a jump draws its blocks in the
 * same frame, and after the frame that shows a change or a new size.
 */
export class ViewportFollower {
  private scheduled = false;
  private destroyed = false;
  private readonly scroller: HTMLElement | null;
  private readonly resizes: ResizeObserver | null;
  private readonly onScroll = () => this.follow();

  /**
   * `drawn` is the stretch drawn now (null when the note draws everything);
   * `move` draws another one.
   */
  constructor(
    private readonly view: EditorView,
    private readonly sizes: BoxSizes,
    private readonly drawn: () => DrawnRange | null,
    private readonly move: (range: DrawnRange) => void,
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
    const state = this.drawn();
    if (this.destroyed || !this.scroller || !state) return;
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
    this.move(range);
    const after = anchorTop();
    if (before !== undefined && after !== undefined && after !== before) this.scroller.scrollTop += after - before;
  }
}
