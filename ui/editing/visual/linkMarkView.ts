import type { Mark } from "@milkdown/kit/prose/model";
import type { MarkView } from "@milkdown/kit/prose/view";

/** A link as inert underlined text: a span, so there is nothing to follow. */
export function linkMarkView(mark: Mark): MarkView {
  const span = document.createElement("span");
  span.className = "rich-link";
  span.title = String(mark.attrs.href ?? "");
  return { dom: span, contentDOM: span };
}
