import type { Node } from "@milkdown/kit/prose/model";
import { DOMSerializer } from "@milkdown/kit/prose/model";
import type { Decoration, EditorView, NodeView, NodeViewConstructor } from "@milkdown/kit/prose/view";

// How a long note's top-level blocks are drawn: in full, or as an empty box
// that keeps the block's place. A decoration tells a view which it should be.

const BOX_CLASS = "offscreen-block";

/** What a decoration on a top-level block says of its drawing. */
export interface Flip {
  readonly drawnBlock: boolean;
}

export const DRAWN: Flip = { drawnBlock: true };
export const BOXED: Flip = { drawnBlock: false };

/** What the last transaction said of a block's drawing, if anything. */
export function flipOf(decorations: readonly Decoration[]): boolean | undefined {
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
export class BoxSizes {
  /** Each block's box: measured once it was drawn, or estimated until then. */
  private readonly boxes = new WeakMap<Node, BlockBox>();
  private metrics: { lineHeight: number; charWidth: number; width: number } | null = null;

  remember(node: Node, dom: HTMLElement): void {
    if (dom.classList.contains(BOX_CLASS) || !dom.isConnected) return;
    const style = getComputedStyle(dom);
    const height = dom.getBoundingClientRect().height;
    if (!(height > 0)) return;
    this.boxes.set(node, {
      height,
      marginTop: parseFloat(style.marginTop) || 0,
      marginBottom: parseFloat(style.marginBottom) || 0,
    });
  }

  of(node: Node, view: EditorView): BlockBox {
    return this.boxes.get(node) ?? this.estimate(node, view);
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
    this.boxes.set(node, box);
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
export class BoxView implements NodeView {
  readonly dom: HTMLElement;

  constructor(box: BlockBox) {
    this.dom = document.createElement("div");
    this.dom.className = BOX_CLASS;
    this.dom.setAttribute("contenteditable", "false");
    this.dom.setAttribute("aria-hidden", "true");
    this.dom.style.cssText = `height: ${box.height}px; margin: ${box.marginTop}px 0 ${box.marginBottom}px`;
  }

  update(_node: Node, decorations: readonly Decoration[]): boolean {
    return flipOf(decorations) !== true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/** A top-level block drawn as the editor would draw it, which gives way to a box when it leaves the viewport. */
export function drawnBlock(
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
