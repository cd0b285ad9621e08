import { Copy, ExternalLink } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import type { LinkHost } from "../../state/noteLinks";

/** Where the menu of a web link shows, and for which address. */
export interface LinkMenuPlace {
  readonly x: number;
  readonly y: number;
  readonly address: string;
}

/** The menu's place, and what opens and closes it. */
export function useLinkMenu() {
  const [place, setPlace] = useState<LinkMenuPlace | null>(null);
  const openAt = (event: ReactMouseEvent | MouseEvent, address: string) => {
    event.preventDefault();
    setPlace({ x: event.clientX, y: event.clientY, address });
  };
  const close = useCallback(() => setPlace(null), []);
  return { place, openAt, close };
}

/**
 * A web link's right-click menu: its address can be copied, or opened in the
 * desktop's browser; the note itself never opens it.
 */
export function LinkMenu({ place, links, close }: { place: LinkMenuPlace; links: LinkHost; close: () => void }) {
  const menu = useRef<HTMLDivElement>(null);

  // Kept inside the window: a menu that would run past an edge opens the other way.
  useLayoutEffect(() => {
    const element = menu.current;
    if (!element) return;
    const { width, height } = element.getBoundingClientRect();
    if (place.x + width > innerWidth) element.style.left = `${Math.max(0, place.x - width)}px`;
    if (place.y + height > innerHeight) element.style.top = `${Math.max(0, place.y - height)}px`;
  }, [place]);

  useEffect(() => {
    menu.current?.querySelector("button")?.focus();
    const away = (event: Event) => {
      if (!menu.current?.contains(event.target as Node)) close();
    };
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    window.addEventListener("mousedown", away, true);
    window.addEventListener("keydown", key, true);
    window.addEventListener("blur", close);
    return () => {
      window.removeEventListener("mousedown", away, true);
      window.removeEventListener("keydown", key, true);
      window.removeEventListener("blur", close);
    };
  }, [close]);

  const choose = (action: () => void) => () => {
    close();
    action();
  };
  return (
    <div
      className="link-menu"
      role="menu"
      aria-label="Link"
      ref={menu}
      style={{ left: place.x, top: place.y }}
    >
      <button type="button" role="menuitem" onClick={choose(() => links.copyText(place.address))}>
        <Copy size={13} aria-hidden="true" /> Copy link address
      </button>
      <button type="button" role="menuitem" onClick={choose(() => links.openInBrowser(place.address))}>
        <ExternalLink size={13} aria-hidden="true" /> Open in browser
      </button>
    </div>
  );
}
