import type { Node } from "@milkdown/kit/prose/model";
import type { NodeView } from "@milkdown/kit/prose/view";

/**
 * An image as a placeholder with its alternative text and its address as
 * tooltip. No element that could load the picture is ever made.
 */
export class ImagePlaceholderView implements NodeView {
  readonly dom: HTMLSpanElement;
  private node: Node;

  constructor(node: Node) {
    this.node = node;
    this.dom = document.createElement("span");
    this.dom.className = "image-placeholder";
    this.dom.contentEditable = "false";
    this.show();
  }

  update(node: Node): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.show();
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }

  private show(): void {
    const alt = String(this.node.attrs.alt ?? "");
    this.dom.textContent = `[Image: ${alt || "image"}]`;
    this.dom.title = String(this.node.attrs.src ?? "");
  }
}
