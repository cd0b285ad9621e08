import type { Mark } from "@milkdown/kit/prose/model";
import { TextSelection } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import { headingKey, type LinkAddress, pathAddressOf, wikiAddressOf, wikiInner } from "../../notes/linkTargets";
import type { LinkHost } from "../../state/noteLinks";

// In the editor a click places the caret; Ctrl+click (Cmd+click on a Mac) follows a link.
export const FOLLOW_HINT = "Ctrl+click to open";

const WEB_ADDRESS = /^(https?|mailto):/i;

/** The tooltip of a link mark: how to follow a link into the folder; a web address as it is. */
export function linkTitle(mark: Mark): string {
  const href = String(mark.attrs.href ?? "");
  const address = pathAddressOf(href);
  return address ? `${FOLLOW_HINT} ${address.target || `#${address.heading ?? ""}`}` : href;
}

function linkElementAt(target: EventTarget | null): HTMLElement | null {
  return target instanceof Element ? target.closest<HTMLElement>("[data-href],[data-wiki-raw]") : null;
}

function addressOf(element: HTMLElement): LinkAddress | null {
  const raw = element.getAttribute("data-wiki-raw");
  if (raw !== null) return wikiAddressOf(wikiInner(raw).inner).address;
  return pathAddressOf(element.getAttribute("data-href") ?? "");
}

/** Ctrl+click on a link into the folder follows it; anything else is the editor's. */
export function followOnModClick(links: LinkHost | undefined) {
  return (_view: EditorView, event: MouseEvent): boolean => {
    if (!links || !(event.ctrlKey || event.metaKey) || event.button !== 0) return false;
    const element = linkElementAt(event.target);
    const address = element && addressOf(element);
    if (!address) return false;
    event.preventDefault();
    links.follow(address);
    return true;
  };
}

/** A right-click on a web link opens its menu. */
export function webLinkMenuOn(open: ((event: MouseEvent, address: string) => void) | undefined) {
  return (_view: EditorView, event: MouseEvent): boolean => {
    const href = linkElementAt(event.target)?.getAttribute("data-href") ?? "";
    if (!open || !WEB_ADDRESS.test(href)) return false;
    open(event, href);
    return true;
  };
}

/** Puts the caret in the first top-level heading that `heading` names and scrolls it to the top; false when there is none. */
export function revealHeadingInEditor(view: EditorView, heading: string): boolean {
  const wanted = headingKey(heading);
  let found = -1;
  view.state.doc.forEach((node, offset) => {
    if (found < 0 && node.type.name === "heading" && headingKey(node.textContent) === wanted) found = offset;
  });
  if (found < 0) return false;
  // The selection makes a long note draw the block it goes to.
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, found + 1)));
  const drawn = view.nodeDOM(found);
  if (drawn instanceof HTMLElement) drawn.scrollIntoView({ block: "start" });
  return true;
}
