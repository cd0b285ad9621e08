import type { LinkAddress } from "../../notes/linkTargets";
import type { LinkHost } from "../../state/noteLinks";
import { whenNearView } from "../links/nearView";

/**
 * A note's own picture drawn in place of its placeholder in the visual
 * editor, read once the placeholder comes near the view; a missing one says
 * so in the placeholder.
 */
export class PictureSlot {
  private cancelled = false;
  private readonly stopWaiting: () => void;

  constructor(
    private readonly placeholder: HTMLElement,
    address: LinkAddress,
    private readonly alt: string,
    links: LinkHost,
  ) {
    this.stopWaiting = whenNearView(placeholder, () => {
      void links.picture(address).then((picture) => {
        if (this.cancelled) return;
        if ("src" in picture) this.draw(picture.src);
        else this.placeholder.textContent = `[Image: ${alt || "image"}: ${picture.missing}]`;
      });
    });
  }

  cancel(): void {
    this.cancelled = true;
    this.stopWaiting();
  }

  private draw(src: string): void {
    const image = document.createElement("img");
    image.className = "note-picture";
    // Decoded away from the page's thread, so a large picture does not hold up typing.
    image.decoding = "async";
    image.alt = this.alt;
    image.title = this.alt;
    image.src = src;
    this.placeholder.className = "rich-picture";
    this.placeholder.replaceChildren(image);
  }
}
