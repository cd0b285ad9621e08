import type { Node } from "@milkdown/kit/prose/model";
import type { NodeView } from "@milkdown/kit/prose/view";
import { documentKind } from "../../notes/documentKind";
import { pathAddressOf } from "../../notes/linkTargets";
import type { LinkHost } from "../../state/noteLinks";
import { PictureSlot } from "./pictureSlot";

/**
 * An image as a placeholder with its alternative text and its address as
 * tooltip. A picture of the notes folder is then drawn in its place, read
 * through the notes store; nothing is ever loaded by its address.
 */
export class ImagePlaceholderView implements NodeView {
  readonly dom: HTMLSpanElement;
  private node: Node;
  private picture: PictureSlot | null = null;

  constructor(
    node: Node,
    private readonly links?: LinkHost,
  ) {
    this.node = node;
    this.dom = document.createElement("span");
    this.dom.contentEditable = "false";
    this.show();
  }

  update(node: Node): boolean {
    if (node.type !== this.node.type) return false;
    const same = node.attrs.src === this.node.attrs.src && node.attrs.alt === this.node.attrs.alt;
    this.node = node;
    if (!same) this.show();
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.picture?.cancel();
  }

  private show(): void {
    const alt = String(this.node.attrs.alt ?? "");
    const src = String(this.node.attrs.src ?? "");
    this.picture?.cancel();
    this.picture = null;
    this.dom.className = "image-placeholder";
    this.dom.textContent = `[Image: ${alt || "image"}]`;
    this.dom.title = src;
    const address = pathAddressOf(src);
    if (this.links && address && address.target !== "" && documentKind(address.target) === "image") {
      this.picture = new PictureSlot(this.dom, address, alt, this.links);
    }
  }
}
