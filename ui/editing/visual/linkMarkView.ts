import type { Mark } from "@milkdown/kit/prose/model";
import type { MarkView } from "@milkdown/kit/prose/view";
import { linkTitle } from "./followedLinks";

/** A link as underlined text: a span, so the page has nothing to follow; Ctrl+click is handled by the editor. */
export function linkMarkView(mark: Mark): MarkView {
  const span = document.createElement("span");
  span.className = "rich-link";
  span.title = linkTitle(mark);
  span.setAttribute("data-href", String(mark.attrs.href ?? ""));
  return { dom: span, contentDOM: span };
}
