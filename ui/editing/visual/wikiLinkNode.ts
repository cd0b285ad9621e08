import type { Node } from "@milkdown/kit/prose/model";
import type { NodeView } from "@milkdown/kit/prose/view";
import { $node } from "@milkdown/kit/utils";
import { documentKind } from "../../notes/documentKind";
import { wikiAddressOf, wikiInner } from "../../notes/linkTargets";
import type { LinkHost } from "../../state/noteLinks";
import { FOLLOW_HINT } from "./followedLinks";
import { PictureSlot } from "./pictureSlot";

/**
 * A wiki link or embed ("[[Name|shown]]", "![[picture.png]]") as one inline
 * atom that holds the link exactly as written and writes it back so, bytes
 * and all: Markdown would otherwise escape its brackets.
 */
export const wikiLinkSchema = $node("wiki_link", () => ({
  inline: true,
  group: "inline",
  atom: true,
  selectable: true,
  attrs: { raw: { default: "", validate: "string" } },
  toDOM: (node) => ["span", { "data-wiki-raw": node.attrs.raw }, String(node.attrs.raw)],
  parseDOM: [
    {
      tag: "span[data-wiki-raw]",
      getAttrs: (dom) => ({ raw: (dom as HTMLElement).getAttribute("data-wiki-raw") ?? "" }),
    },
  ],
  // Notes are read by the application's own reader (markdownReader.ts), which makes these nodes.
  parseMarkdown: { match: () => false, runner: () => undefined },
  toMarkdown: {
    match: (node) => node.type.name === "wiki_link",
    runner: (state, node) => {
      state.addNode("html", undefined, String(node.attrs.raw));
    },
  },
}));

/** A wiki link drawn as a link with its shown text; an embedded picture as the picture. */
export class WikiLinkView implements NodeView {
  readonly dom: HTMLSpanElement;
  private node: Node;
  private picture: PictureSlot | null = null;

  constructor(
    node: Node,
    private readonly links: LinkHost | undefined,
  ) {
    this.node = node;
    this.dom = document.createElement("span");
    this.dom.contentEditable = "false";
    this.show();
  }

  update(node: Node): boolean {
    if (node.type !== this.node.type) return false;
    if (node.attrs.raw !== this.node.attrs.raw) {
      this.node = node;
      this.show();
    }
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.picture?.cancel();
  }

  private show(): void {
    const raw = String(this.node.attrs.raw);
    const { inner, embed } = wikiInner(raw);
    const { address, label } = wikiAddressOf(inner);
    this.picture?.cancel();
    this.picture = null;
    this.dom.setAttribute("data-wiki-raw", raw);
    if (embed && documentKind(address.target) === "image") {
      const name = address.target.slice(address.target.lastIndexOf("/") + 1);
      this.dom.className = "image-placeholder";
      this.dom.textContent = `[Image: ${label === address.target ? name : label}]`;
      this.dom.title = raw;
      if (this.links) this.picture = new PictureSlot(this.dom, address, label === address.target ? name : label, this.links);
      return;
    }
    this.dom.className = "rich-link wiki-link";
    this.dom.textContent = label;
    this.dom.title = `${FOLLOW_HINT} ${address.target || `#${address.heading ?? ""}`}`;
  }
}
