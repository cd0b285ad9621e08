// The links and local images the preview marks with data attributes (see
// preview.ts), and what the view does with them: follow, draw, scroll to.
import { type LinkAddress, headingKey, pathAddressOf, wikiAddressOf } from "../../notes/linkTargets";
import type { LinkHost } from "../../state/noteLinks";
import { forgetDetached, whenNearView } from "./nearView";

const FOLLOWED = "[data-link-path],[data-wiki-link]";
const PICTURES = "span.image-placeholder[data-image-path]:not([data-picture]),span.image-placeholder[data-image-wiki]:not([data-picture])";

/** The note address a marked element carries; null for anything else. */
export function markedAddress(element: Element): LinkAddress | null {
  const path = element.getAttribute("data-link-path") ?? element.getAttribute("data-image-path");
  if (path !== null) return pathAddressOf(path);
  const wiki = element.getAttribute("data-wiki-link") ?? element.getAttribute("data-image-wiki");
  return wiki === null ? null : wikiAddressOf(wiki).address;
}

/** The link under an event's target that leads into the folder. */
export function followedLinkAt(target: EventTarget | null): LinkAddress | null {
  const element = target instanceof Element ? target.closest(FOLLOWED) : null;
  return element ? markedAddress(element) : null;
}

/** The web address of the link under an event's target. */
export function webLinkAt(target: EventTarget | null): string | null {
  return target instanceof Element ? (target.closest("[data-web-link]")?.getAttribute("data-web-link") ?? null) : null;
}

function placeholderAlt(placeholder: Element): string {
  return (placeholder.textContent ?? "").replace(/^\[Image: /, "").replace(/\]$/, "");
}

/**
 * Replaces each local image's placeholder in `host` by the picture, read
 * once the placeholder comes near the view; missing ones say so.
 */
export function drawPictures(host: ParentNode, links: LinkHost): void {
  forgetDetached();
  for (const placeholder of host.querySelectorAll<HTMLElement>(PICTURES)) {
    const address = markedAddress(placeholder);
    if (!address) continue;
    placeholder.dataset.picture = "waiting";
    whenNearView(placeholder, () => drawPicture(placeholder, address, links));
  }
}

function drawPicture(placeholder: HTMLElement, address: LinkAddress, links: LinkHost): void {
  // A block made again in the meantime has a placeholder of its own.
  if (!placeholder.isConnected) return;
  placeholder.dataset.picture = "loading";
  void links.picture(address).then((picture) => {
    const alt = placeholderAlt(placeholder);
    if ("src" in picture) {
      const image = document.createElement("img");
      image.className = "note-picture";
      image.decoding = "async";
      image.alt = alt;
      image.title = alt;
      image.src = picture.src;
      placeholder.replaceWith(image);
    } else {
      placeholder.dataset.picture = "missing";
      placeholder.title = picture.missing;
      placeholder.textContent = `[Image: ${alt}: ${picture.missing}]`;
    }
  });
}

/** Scrolls the first heading of `host` that `heading` names into view; false when there is none (yet). */
export function revealHeadingIn(host: ParentNode, heading: string): boolean {
  const wanted = headingKey(heading);
  for (const element of host.querySelectorAll<HTMLElement>("h1,h2,h3,h4,h5,h6")) {
    if (headingKey(element.textContent ?? "") === wanted) {
      element.scrollIntoView({ block: "start" });
      return true;
    }
  }
  return false;
}
